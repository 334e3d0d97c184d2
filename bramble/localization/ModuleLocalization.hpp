#pragma once
#include "bramble/localization/ResourceBundle.hpp"

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>

namespace bramble {

// What the host program says about its languages.
struct HostLanguages {
    // The languages the host has texts in.
    QStringList localizations;
    // The host's pick among them for this user, best first.
    QStringList preferredLocalizations;
    // The user's own languages, best first.
    QStringList preferredLanguages;
    // An application (a program with windows) rather than a command-line tool.
    bool isApplication = false;

    // The running program: its languages and pick from the application's texts, the user's from
    // LANGUAGE and the locale variables.
    static HostLanguages current();
    // LANGUAGE's list, then LC_ALL, LC_MESSAGES or LANG; the C and POSIX locales say nothing.
    static QStringList userLanguages(const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());
};

// A module that ships inside a host program with texts and files of its own, kept in its own
// resource bundle. It speaks the host's language when it has texts in it, English otherwise. Each
// module keeps one instance for the process; the bundle and the language are found once, on first
// use, and never change afterwards.
class ModuleLocalization {
public:
    // bundleName: "Bramble_Bramble.bundle". The candidates default to the installed data folder,
    // the running program's folder and, for programs run from a build tree, $VORELO_BUILD_DIR/share/vorelo.
    explicit ModuleLocalization(QString bundleName, QStringList candidates = defaultCandidates(),
                                std::function<HostLanguages()> host = &HostLanguages::current,
                                QStringList supportedLanguages = {QStringLiteral("en"), QStringLiteral("es")});
    ~ModuleLocalization();
    ModuleLocalization(const ModuleLocalization &) = delete;
    ModuleLocalization &operator=(const ModuleLocalization &) = delete;

    // The module's bundle: the first candidate folder holding it. Without one the process ends
    // with "unable to find bundle named <name>".
    const ResourceBundle &resourceBundle() const;
    const QStringList &supportedLanguages() const;
    // The module's language, chosen from the host's on first use.
    const QString &resolvedLanguage() const;

    // The bundle a language's texts are read from: its "<language>.lproj" folder, else the
    // resource bundle itself.
    ResourceBundle localizationBundle(const QString &language) const;

    // The text for an English key ("%@" for each inserted value) in the resolved language, with the
    // values put in order; English when there is no translation. The table is looked up anew each
    // time; a module that keeps its table passes it to the second form.
    QString string(const char *key, std::initializer_list<QString> args = {}) const;
    static QString string(const ResourceBundle &table, const char *key, std::initializer_list<QString> args = {});

    // The choice rule: an application (or a host with localizations besides "Base") speaks its
    // first preferred localization when the module has it, else English; another host takes the
    // user's first language that the module has.
    static QString resolveLanguage(const QStringList &localizations, const QStringList &preferredLocalizations,
                                   const QStringList &preferredLanguages, bool isAppBundle,
                                   const QStringList &supportedLanguages);
    // "es-MX" -> "es", "pt_BR" -> "pt", "zh-Hans-CN" -> "zh"; an identifier without a language
    // comes back unchanged.
    static QString languageCode(const QString &identifier);

    static QStringList defaultCandidates();

private:
    struct Once;
    QString bundleName_;
    QStringList candidates_;
    std::function<HostLanguages()> host_;
    QStringList supported_;
    std::unique_ptr<Once> once_;
};

} // namespace bramble
