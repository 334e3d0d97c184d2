#include "platform/texts/Texts.hpp"

#include <gtest/gtest.h>

using namespace vorelo;

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Restores the locale a test switched.
struct LocaleGuard {
    TextLocale saved = textLocale();
    ~LocaleGuard() { setTextLocale(saved); }
};

} // namespace

TEST(TextLocale, FollowsLanguageThenLocaleVariables)
{
    struct Case {
        std::map<QString, QString> env;
        TextLocale expected;
    };
    const std::vector<Case> cases{
        {{}, {"en", ""}},
        {{{"LANG", "es_ES.UTF-8"}}, {"es", "ES"}},
        {{{"LANG", "es_MX.UTF-8"}, {"LC_MESSAGES", "en_GB.UTF-8"}}, {"en", "GB"}},
        {{{"LANG", "en_US.UTF-8"}, {"LC_ALL", "es_AR.UTF-8"}}, {"es", "AR"}},
        {{{"LANG", "fr_FR.UTF-8"}}, {"en", "FR"}},
        {{{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "fr:es:en"}}, {"es", "DE"}},
        {{{"LANG", "es_ES.UTF-8"}, {"LANGUAGE", "fr"}}, {"en", "ES"}},
        {{{"LANG", "es_ES.UTF-8"}, {"LANGUAGE", "en_GB"}}, {"en", "GB"}},
        {{{"LANG", "C.UTF-8"}, {"LANGUAGE", "es"}}, {"en", ""}},
        {{{"LC_ALL", "POSIX"}, {"LANG", "es_ES.UTF-8"}}, {"en", ""}},
        {{{"LANG", "es"}}, {"es", ""}},
        {{{"LANG", "garbage!"}}, {"en", ""}},
    };
    for (const auto &c : cases) {
        QProcessEnvironment env;
        for (const auto &[k, v] : c.env)
            env.insert(k, v);
        EXPECT_EQ(TextLocale::fromEnvironment(env), c.expected) << env.toStringList().join(' ').toStdString();
    }
}

TEST(Texts, PlaceholdersAreFilledInOrderOrByPosition)
{
    struct Case {
        const char *format;
        std::initializer_list<TextArg> args;
        const char *expected;
    };
    const Case cases[] = {
        {"%lld of %lld breaks today", {qint64(3), qint64(6)}, "3 of 6 breaks today"},
        {"Paused until %@", {QStringLiteral("14:30")}, "Paused until 14:30"},
        {"%2$@, %1$lld", {qint64(-5), QStringLiteral("b")}, "b, -5"},
        {"100%% done", {}, "100% done"},
        {"%lld and %lld", {qint64(1)}, "1 and "},
        {"50% off %d", {}, "50% off %d"},
        {"trailing %", {}, "trailing %"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(fillPlaceholders(QString::fromUtf8(c.format), c.args), QString::fromUtf8(c.expected)) << c.format;
}

TEST(Texts, LookupUsesTheSpanishEntryOrFallsBackToTheKey)
{
    LocaleGuard guard;
    setTextLocale({"es", "ES"});
    EXPECT_EQ(text("Quick walk"), QStringLiteral("Paseo rápido"));
    EXPECT_EQ(text("No Spanish entry for %lld", {qint64(7)}), QStringLiteral("No Spanish entry for 7"));
    EXPECT_TRUE(hasTranslation("es", "Quick walk"));
    EXPECT_FALSE(hasTranslation("es", "No Spanish entry for %lld"));

    setTextLocale({"en", "US"});
    EXPECT_EQ(text("Quick walk"), QStringLiteral("Quick walk"));

    setTextLocale({"fr", "FR"}); // a language we have no texts in
    EXPECT_EQ(textLocale().language, QStringLiteral("en"));
    EXPECT_EQ(text("Quick walk"), QStringLiteral("Quick walk"));
}

TEST(Texts, PlacesOfAnotherDesktopGetLinuxWording)
{
    LocaleGuard guard;
    // The keys name the other desktop's settings panes and menu bar; no language shows them.
    const char *keys[] = {
        "Menu bar shows",
        "Vorelo lives in your menu bar and reminds you to get up, with a one-minute guided break when you want one.",
        "Notifications are off for Vorelo, so reminders appear as a small floating panel instead. You can turn "
        "notifications on in System Settings › Notifications.",
        "Notifications are off, so reminders will appear as a small floating panel instead. You can turn them on any "
        "time in System Settings › Notifications.",
        "Shortcuts can start a break or pause Vorelo, and a Focus can pause it: System Settings › Focus › Focus "
        "Filters › Vorelo.",
    };
    const char *foreignPlaces[] = {"System Settings", "menu bar", "Menu bar", "Focus Filters", "Ajustes del Sistema",
                                   "Configuración del sistema", "barra de menús"};
    for (const char *language : {"en", "es"}) {
        setTextLocale(TextLocale{language, {}});
        for (const char *key : keys) {
            const QString shown = text(key, {QStringLiteral("X")});
            EXPECT_NE(shown, QString::fromUtf8(key)) << language;
            for (const char *place : foreignPlaces)
                EXPECT_FALSE(shown.contains(QString::fromUtf8(place))) << language << ": " << shown.toStdString();
        }
    }
    setTextLocale(TextLocale{"en", {}});
    EXPECT_EQ(text("Menu bar shows"), "Tray icon shows");
    // Every other English text is its own key.
    EXPECT_EQ(text("Open at login"), "Open at login");
    // The Settings caption names the window that stands in for the Focus settings where its %@ is.
    EXPECT_TRUE(text(keys[4], {QStringLiteral("Do Not Disturb filter")}).endsWith(": Do Not Disturb filter."));
}
