#pragma once
#include <QProcessEnvironment>
#include <QString>

namespace vorelo {

// The locale the application's texts and formats follow: one of the languages it has texts in
// ("en", "es") and the user's region ("ES", "MX", or empty).
struct TextLocale {
    QString language = QStringLiteral("en");
    QString region;

    // The ICU locale name, e.g. "es_MX".
    QString icuName() const { return region.isEmpty() ? language : language + u'_' + region; }
    bool operator==(const TextLocale &) const = default;

    // The languages the application has texts in; English is the fallback.
    static const QStringList &languages();
    // From LANGUAGE (a list of preferences), then LC_ALL, LC_MESSAGES, LANG; English otherwise.
    static TextLocale fromEnvironment(const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment());
};

} // namespace vorelo
