#pragma once
#include <QString>
#include <QtGlobal>

namespace vorelo {

// What a module exports under the C name "vorelo_module": the build it comes from and the interface
// it serves (made on the first call).
struct ModuleEntry {
    const char *buildId;
    void *(*interface)();
};

// The parts of the program that link what an idle program never needs (Qt Network, OpenSSL,
// libarchive, libical, Qt Charts) are modules: shared libraries installed in lib/vorelo/modules beside the
// program's bin/ folder and loaded the first time they are used. Only a module of the program's own
// build is taken, so a release's program always runs with its own modules.
class ModuleLoader {
public:
    ModuleLoader() = delete;

    // The running program's module folder: the installed one beside its bin/ folder, or the build's
    // own for a program inside the build tree.
    static QString defaultFolder();
    // The module folder of a program installed in programFolder (its bin/).
    static QString installedFolder(const QString &programFolder);
    // This build's identity, which its modules carry.
    static const char *buildId();

    // The interface of module `name` in `folder` (default: defaultFolder()), loaded once and kept for
    // the life of the process. None, with the reason in `error`, when the file is missing, does not
    // load or belongs to another build; a later call tries again. Any thread.
    static void *load(const QString &name, QString *error = nullptr, const QString &folder = {});
};

} // namespace vorelo

// Defines a module's entry; `make` returns its interface as void*.
#define VORELO_MODULE_ENTRY(make)                                                                                  \
    extern "C" Q_DECL_EXPORT const vorelo::ModuleEntry *vorelo_module()                                           \
    {                                                                                                              \
        static const vorelo::ModuleEntry entry{VORELO_MODULE_BUILD_ID, make};                                      \
        return &entry;                                                                                             \
    }
