/*
 * Picks the translation language and region from the locale environment variables. The first
 * non-empty one of LC_ALL, LC_MESSAGES and LANG gives the locale, and C or POSIX yields an empty
 * TextLocale. Otherwise LANGUAGE's colon-separated list picks the first supported language,
 * keeping the locale's region when the entry names none.
 */
#include "platform/texts/TextLocale.hpp"

#include <QRegularExpression>

namespace vorelo {

namespace {

struct Parsed {
    QString language;
    QString region;
};

// "es_MX.UTF-8@euro" -> es, MX.
Parsed parse(const QString &name)
{
    // Accepts a two- or three-letter language, then an optional two-letter or three-digit region
    // after _ or -, and ignores any codeset or modifier. For example, "en-419" gives en and 419.
    static const QRegularExpression form(QStringLiteral("^([A-Za-z]{2,3})(?:[_-]([A-Za-z]{2}|[0-9]{3}))?(?:[.@].*)?$"));
    const auto m = form.match(name.trimmed());
    if (!m.hasMatch())
        return {};
    return {m.captured(1).toLower(), m.captured(2).toUpper()};
}

} // namespace

const QStringList &TextLocale::languages()
{
    static const QStringList all{QStringLiteral("en"), QStringLiteral("es")};
    return all;
}

TextLocale TextLocale::fromEnvironment(const QProcessEnvironment &env)
{
    QString localeName;
    for (const char *variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        localeName = env.value(QLatin1String(variable));
        if (!localeName.isEmpty())
            break;
    }
    const Parsed locale = parse(localeName);
    // As in gettext, the plain C locale switches translations off, LANGUAGE included.
    if (localeName == u"C" || localeName.startsWith(u"C.") || localeName == u"POSIX")
        return {};

    const QStringList preferences = env.value(QStringLiteral("LANGUAGE")).split(u':', Qt::SkipEmptyParts);
    for (const QString &preference : preferences) {
        const Parsed p = parse(preference);
        if (languages().contains(p.language))
            return {p.language, p.region.isEmpty() ? locale.region : p.region};
    }
    // If LANGUAGE is set but names nothing supported, or the locale's language is unsupported,
    // English is used with the locale's region.
    if (!preferences.isEmpty() || !languages().contains(locale.language))
        return {QStringLiteral("en"), locale.region};
    return {locale.language, locale.region};
}

} // namespace vorelo
