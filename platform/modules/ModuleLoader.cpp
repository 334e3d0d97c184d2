/*
 * Finds and loads the program's modules. defaultFolder picks the build tree's module folder for a
 * program run from inside the build tree, otherwise the installed one. load joins folder and name
 * into a .so path, returns a cached interface for that path, and otherwise opens the library,
 * checks its vorelo_module entry and build id and caches the interface. Every failure is logged
 * under vorelo.modules, written to `error` if given and not cached, so a later call retries. One
 * mutex covers the whole load, so threads loading the same path at once open it only once.
 */
#include "platform/modules/ModuleLoader.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>
#include <cstring>
#include <dlfcn.h>

Q_LOGGING_CATEGORY(lcModules, "vorelo.modules")

namespace vorelo {

namespace {

QString programPath()
{
    // Qt keeps the path it found at start, which stays right after an update replaced the file.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    // Without a QCoreApplication, the executable's own link gives the path.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

} // namespace

const char *ModuleLoader::buildId()
{
    return VORELO_MODULE_BUILD_ID;
}

QString ModuleLoader::installedFolder(const QString &programFolder)
{
    // cleanPath folds any "." or ".." steps of the joined path into a plain path.
    return QDir::cleanPath(programFolder + QStringLiteral("/" VORELO_MODULES_FROM_PROGRAM));
}

QString ModuleLoader::defaultFolder()
{
    const QString folder = QFileInfo(programPath()).absolutePath();
    const QString build = QStringLiteral(VORELO_BUILD_DIR);
    // The '/' keeps a sibling such as "<build>2" from counting as inside the build tree.
    if (folder == build || folder.startsWith(build + u'/'))
        return QStringLiteral(VORELO_BUILD_MODULE_DIR);
    return installedFolder(folder);
}

void *ModuleLoader::load(const QString &name, QString *error, const QString &folder)
{
    // Empty folder means the default; name "probe" becomes "<folder>/probe.so".
    const QString path = QDir(folder.isEmpty() ? defaultFolder() : folder).filePath(name + QStringLiteral(".so"));
    static QMutex mutex;
    static QHash<QString, void *> loaded;
    QMutexLocker lock(&mutex);
    // value() gives nullptr for an absent path, and only successful loads are inserted.
    if (void *interface = loaded.value(path))
        return interface;

    const auto fail = [&](const QString &why) -> void * {
        qCWarning(lcModules).noquote() << "The module" << path << "cannot be used:" << why;
        if (error)
            *error = QStringLiteral("the module %1 cannot be used: %2").arg(path, why);
        return nullptr;
    };
    // Checked first so a missing file gets a plain reason instead of dlerror's text; a folder of
    // that name fails here too.
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("it is missing"));
    // Every symbol now, so that a module that does not fit fails here rather than at a later call. It
    // is never closed: what it registers with Qt must stay valid.
    void *handle = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return fail(QString::fromLocal8Bit(::dlerror()));
    using Entry = const ModuleEntry *(*)();
    // Null when the library exports no entry, as with a library that is not a module.
    const auto entry = reinterpret_cast<Entry>(::dlsym(handle, "vorelo_module"));
    const ModuleEntry *module = entry ? entry() : nullptr;
    // Both fields are checked before the strcmp and the call below use them.
    if (!module || !module->buildId || !module->interface)
        return fail(QStringLiteral("it is not one of Vorelo's modules"));
    // left(64) caps how much of a foreign id reaches the message.
    if (std::strcmp(module->buildId, buildId()) != 0)
        return fail(QStringLiteral("it belongs to another build (%1, not %2)")
                        .arg(QString::fromLatin1(module->buildId).left(64), QLatin1String(buildId())));
    void *interface = module->interface();
    if (!interface)
        return fail(QStringLiteral("it serves nothing"));
    loaded.insert(path, interface);
    return interface;
}

} // namespace vorelo
