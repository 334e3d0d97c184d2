/*
 * Finds a module's resource bundle and its language lazily, once per instance, then looks up
 * translated texts. resourceBundle() walks the candidate folders in order and ends the process
 * when none of them holds the bundle. resolvedLanguage() calls the host callback once and applies
 * resolveLanguage() to what it returns. string() uses both: it reads the resolved language's
 * ".lproj" folder through localizationBundle(), falls back to the bundle's own table and then to
 * the key itself, and fills the placeholders. Both lazy values live in the Once block, each behind
 * its own once_flag, so concurrent first calls do the work a single time.
 */
#include "bramble/localization/ModuleLocalization.hpp"

#include "platform/texts/Texts.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QRegularExpression>
#include <mutex>
#include <unicode/locid.h>

namespace bramble {

// Each flag guards the value below it. The bundle is written only inside bundleFlag's call_once
// and the language only inside languageFlag's, so any reader that has returned from call_once sees
// a finished value.
struct ModuleLocalization::Once {
    std::once_flag bundleFlag;
    std::optional<ResourceBundle> bundle;
    std::once_flag languageFlag;
    QString language;
};

namespace {

// applicationDirPath needs an application object. Before one exists, the folder is taken from
// /proc/self/exe, resolved through canonicalFilePath to the real executable file.
QString programFolder()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QFileInfo(QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath()).absolutePath();
}

} // namespace

// The locale is the first non-empty value of LC_ALL, LC_MESSAGES and LANG. Example: with LANGUAGE
// "de:es_ES" and LANG "fr_FR.UTF-8" the result is de, es_ES, fr_FR. Entries are not deduplicated.
QStringList HostLanguages::userLanguages(const QProcessEnvironment &env)
{
    QString locale;
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        locale = env.value(QLatin1String(variable));
        if (!locale.isEmpty())
            break;
    }
    // A C or POSIX locale empties the whole result, which discards LANGUAGE as well.
    if (locale == u"C" || locale.startsWith(u"C.") || locale == u"POSIX")
        return {};
    // Cuts from the first '.' or '@' to the end, so "fr_FR.UTF-8" becomes "fr_FR".
    static const QRegularExpression suffix(QStringLiteral("[.@].*$"));
    QStringList out;
    for (const QString &preference : env.value(QStringLiteral("LANGUAGE")).split(u':', Qt::SkipEmptyParts))
        out << QString(preference).remove(suffix);
    // The locale always comes after every LANGUAGE entry, even when it repeats one of them.
    if (!locale.isEmpty())
        out << QString(locale).remove(suffix);
    return out;
}

HostLanguages HostLanguages::current()
{
    HostLanguages host;
    host.localizations = vorelo::TextLocale::languages();
    // Holds a single entry, the current text locale's language, so resolveLanguage's "first
    // preferred localization" is that language.
    host.preferredLocalizations = {vorelo::textLocale().language};
    host.preferredLanguages = userLanguages();
    // True only for a QGuiApplication or a subclass of it. A bare QCoreApplication, or no instance
    // at all, counts as a tool.
    host.isApplication = qobject_cast<QGuiApplication *>(QCoreApplication::instance()) != nullptr;
    return host;
}

// Touches no file and calls no host here; all lookups wait for the first use.
ModuleLocalization::ModuleLocalization(QString bundleName, QStringList candidates, std::function<HostLanguages()> host,
                                       QStringList supportedLanguages)
    : bundleName_(std::move(bundleName)), candidates_(std::move(candidates)), host_(std::move(host)),
      supported_(std::move(supportedLanguages)), once_(std::make_unique<Once>())
{
}

ModuleLocalization::~ModuleLocalization() = default;

QStringList ModuleLocalization::defaultCandidates()
{
    const QString program = programFolder();
    // The data path and the program folder come first; the build folder from the environment is
    // only ever appended after them.
    QStringList candidates{QDir::cleanPath(program + QStringLiteral("/" BRAMBLE_DATA_FROM_PROGRAM)), program};
    // Programs run from a build tree (its tests) find the build's data through the build folder the
    // tests name, so that no build folder is compiled into an installed program.
    if (const QString build = qEnvironmentVariable("VORELO_BUILD_DIR"); !build.isEmpty())
        candidates.append(QDir::cleanPath(build + QStringLiteral("/" BRAMBLE_BUILD_DATA_SUBDIR)));
    return candidates;
}

const ResourceBundle &ModuleLocalization::resourceBundle() const
{
    // The first candidate that is a folder and opens as a readable bundle folder wins. Later
    // candidates are never checked.
    std::call_once(once_->bundleFlag, [this] {
        for (const QString &candidate : candidates_) {
            if (!QFileInfo(candidate).isDir())
                continue;
            if (auto bundle = ResourceBundle::open(QDir(candidate).filePath(bundleName_))) {
                once_->bundle = std::move(bundle);
                return;
            }
        }
        // Strips ".bundle" (7 characters) for the message only, so "Nope_Nope.bundle" is reported
        // as "Nope_Nope".
        QString name = bundleName_;
        if (name.endsWith(QStringLiteral(".bundle")))
            name.chop(7);
        qFatal("unable to find bundle named %s", qPrintable(name));
    });
    // Always set at this point, because the lambda either stores a bundle or calls qFatal.
    return *once_->bundle;
}

const QStringList &ModuleLocalization::supportedLanguages() const
{
    return supported_;
}

const QString &ModuleLocalization::resolvedLanguage() const
{
    std::call_once(once_->languageFlag, [this] {
        // The callback runs once per instance; later changes to the environment or the host's
        // locale are not seen.
        const HostLanguages host = host_();
        once_->language = resolveLanguage(host.localizations, host.preferredLocalizations, host.preferredLanguages,
                                          host.isApplication, supported_);
    });
    return once_->language;
}

ResourceBundle ModuleLocalization::localizationBundle(const QString &language) const
{
    const ResourceBundle &bundle = resourceBundle();
    // For "es" this asks for "<bundle>/es.lproj" and gets an empty text when it does not exist. A
    // path that exists but is not a readable folder also falls back to the bundle.
    const QString folder = bundle.pathForResource(language, QStringLiteral("lproj"));
    if (!folder.isEmpty())
        if (auto table = ResourceBundle::open(folder))
            return *table;
    return bundle;
}

QString ModuleLocalization::string(const char *key, std::initializer_list<QString> args) const
{
    // The localization bundle is rebuilt on every call, which checks the file system each time.
    // The loaded table itself is cached per file in ResourceBundle.
    return string(localizationBundle(resolvedLanguage()), key, args);
}

QString ModuleLocalization::string(const ResourceBundle &table, const char *key, std::initializer_list<QString> args)
{
    QString format = table.localizedString(key);
    // A null text means there is no translation, so the English key becomes the format.
    // "Untranslated %@" with "x" gives "Untranslated x".
    if (format.isNull())
        format = QString::fromUtf8(key);
    return vorelo::fillPlaceholders(format, std::vector<vorelo::TextArg>(args.begin(), args.end()));
}

QString ModuleLocalization::resolveLanguage(const QStringList &localizations, const QStringList &preferredLocalizations,
                                            const QStringList &preferredLanguages, bool isAppBundle,
                                            const QStringList &supportedLanguages)
{
    // True when any localization other than "Base" is listed; an empty list gives false.
    const bool declares = std::any_of(localizations.begin(), localizations.end(),
                                      [](const QString &l) { return l != u"Base"; });
    if (declares || isAppBundle) {
        // Only the first preferred localization counts, and "en" is used when the list is empty.
        // With {"fr", "es"} the result is "fr", which is unsupported, so "en" wins even though
        // "es" is supported.
        const QString first = languageCode(preferredLocalizations.value(0, QStringLiteral("en")));
        return supportedLanguages.contains(first) ? first : QStringLiteral("en");
    }
    // A tool takes the user's languages in order. {"de", "es-ES"} skips "de" and returns "es".
    for (const QString &language : preferredLanguages) {
        const QString code = languageCode(language);
        if (supportedLanguages.contains(code))
            return code;
    }
    return QStringLiteral("en");
}

QString ModuleLocalization::languageCode(const QString &identifier)
{
    // Dashes become underscores before ICU parses the identifier, so "es-MX" and "es_MX" give the
    // same locale.
    const icu::Locale locale(QString(identifier).replace(u'-', u'_').toUtf8().constData());
    const QString language = QString::fromLatin1(locale.getLanguage());
    static const QRegularExpression code(QStringLiteral("^[a-z]{2,8}$"));
    // The ICU language must be 2–8 lowercase letters. Otherwise the identifier comes back
    // untouched, as "_MX", "" and "12" do in the tests.
    if (locale.isBogus() || !code.match(language).hasMatch())
        return identifier;
    return language;
}

} // namespace bramble
