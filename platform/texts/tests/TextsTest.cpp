/*
 * Tests the text lookup: locale detection from environment variables, placeholder filling, lookup
 * that falls back to English and then to the key, the Linux wording of keys that name another
 * desktop's places, and plural choice by count. The chosen locale is process-wide state, so each
 * test that switches it holds a LocaleGuard. Expected Spanish and English strings come from the
 * embedded translation files, so editing an entry there changes these results.
 */
#include "platform/texts/Texts.hpp"

#include <gtest/gtest.h>
#include <limits>
#include <string_view>

using namespace vorelo;

// gtest finds PrintTo by argument-dependent lookup in QString's own namespace, so failures print
// QString values as quoted text instead of raw bytes.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {

// Restores the locale a test switched.
struct LocaleGuard {
    // The locale is captured when the guard is built and restored in the destructor, even when an
    // EXPECT fails, so later tests start from the same locale.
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
    // The cases expect LC_ALL to beat LC_MESSAGES and LC_MESSAGES to beat LANG. The first
    // supported language in LANGUAGE wins ("fr:es:en" gives es), while the region still comes from
    // LANG. An unsupported language becomes en but keeps its region, as fr_FR gives {en, FR}. C,
    // POSIX and unparsable values give {en, ""} even when LANGUAGE names es.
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
        // The whole environment of the case is joined into the failure message, since several
        // variables decide each result.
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
    // In "%2$@, %1$lld" the positions pick index 1 ("b") and then index 0 (-5), and positional
    // placeholders do not move the in-order counter. An argument that is missing fills with
    // nothing. "%d" and a trailing "%" stay as written, and "%%" becomes a single "%".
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
    // The key has an entry in neither Spanish nor English, so the key itself is used as the format
    // and 7 fills it.
    EXPECT_EQ(text("No Spanish entry for %lld", {qint64(7)}), QStringLiteral("No Spanish entry for 7"));
    EXPECT_TRUE(hasTranslation("es", "Quick walk"));
    EXPECT_FALSE(hasTranslation("es", "No Spanish entry for %lld"));

    setTextLocale({"en", "US"});
    EXPECT_EQ(text("Quick walk"), QStringLiteral("Quick walk"));

    // setTextLocale stores en in place of a language that has no texts, so textLocale() reads back
    // en.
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
    // Both English and Spanish names of those places are listed, so a Spanish entry that copies
    // the other desktop's wording also fails.
    const char *foreignPlaces[] = {"System Settings", "menu bar", "Menu bar", "Focus Filters", "Ajustes del Sistema",
                                   "Configuración del sistema", "barra de menús"};
    for (const char *language : {"en", "es"}) {
        setTextLocale(TextLocale{language, {}});
        for (const char *key : keys) {
            // "X" is passed even to keys without %@; fill() ignores arguments that no placeholder
            // uses.
            const QString shown = text(key, {QStringLiteral("X")});
            // In English too the shown text must differ from the key, since these keys carry their
            // own Linux wording in the English table.
            EXPECT_NE(shown, QString::fromUtf8(key)) << language;
            for (const char *place : foreignPlaces)
                EXPECT_FALSE(shown.contains(QString::fromUtf8(place))) << language << ": " << shown.toStdString();
        }
        // Vorelo takes up a notification service that starts while it runs: no need to start it again.
        for (const char *notice : {keys[2], keys[3]}) {
            const QString shown = text(notice);
            for (const char *restart : {"again", "restart", "de nuevo", "vuelve a abrir", "reinicia"})
                EXPECT_FALSE(shown.contains(QString::fromUtf8(restart), Qt::CaseInsensitive))
                    << language << ": " << shown.toStdString();
        }
    }
    setTextLocale(TextLocale{"en", {}});
    // This key is the one English text the test pins exactly.
    EXPECT_EQ(text("Menu bar shows"), "Tray icon shows");
    // Every other English text is its own key.
    EXPECT_EQ(text("Open at login"), "Open at login");
    // The Settings caption names the window that stands in for the Focus settings where its %@ is.
    EXPECT_TRUE(text(keys[4], {QStringLiteral("Do Not Disturb filter")}).endsWith(": Do Not Disturb filter."));
}

// Every text with a count, at 0, 1 and 2 in both languages: the singular at 1 only, and with two
// counts the form follows the one the noun belongs to (the other one is 5).
TEST(Texts, CountsChooseTheLanguagesPluralForm)
{
    LocaleGuard guard;
    enum Shape { alone, firstOfTwo, secondOfTwo };
    struct Forms {
        const char *one;
        const char *other;
    };
    struct Case {
        const char *key;
        Shape shape;
        Forms en;
        Forms es;
    };
    // clang-format off
    const Case cases[] = {
        {"You've been sitting for %lld minutes. Stand, stretch, walk for a minute.", alone,
         {"You've been sitting for 1 minute. Stand, stretch, walk for a minute.", "You've been sitting for %lld minutes. Stand, stretch, walk for a minute."},
         {"Llevas 1 minuto sentado. Levántate, estírate y camina un minuto.", "Llevas %lld minutos sentado. Levántate, estírate y camina un minuto."}},
        {"You've been sitting for %lld minutes. Time to stand for %lld.", firstOfTwo,
         {"You've been sitting for 1 minute. Time to stand for 5.", "You've been sitting for %lld minutes. Time to stand for 5."},
         {"Llevas 1 minuto sentado. Es hora de estar de pie durante 5.", "Llevas %lld minutos sentado. Es hora de estar de pie durante 5."}},
        {"You've been standing for %lld minutes. Time to sit for a while.", alone,
         {"You've been standing for 1 minute. Time to sit for a while.", "You've been standing for %lld minutes. Time to sit for a while."},
         {"Llevas 1 minuto de pie. Es hora de sentarte un rato.", "Llevas %lld minutos de pie. Es hora de sentarte un rato."}},
        {"goal met %lld of %lld days", secondOfTwo,
         {"goal met 5 of 1 day", "goal met 5 of %lld days"}, {"objetivo cumplido 5 de 1 día", "objetivo cumplido 5 de %lld días"}},
        {"%lld eye breaks", alone, {"1 eye break", "%lld eye breaks"}, {"1 descanso visual", "%lld descansos visuales"}},
        {"No breaks recorded in the last %lld days yet.", alone,
         {"No breaks recorded in the last 1 day yet.", "No breaks recorded in the last %lld days yet."},
         {"Aún no hay descansos registrados en el último 1 día.", "Aún no hay descansos registrados en los últimos %lld días."}},
        {"Export the last %lld days as a CSV file", alone,
         {"Export the last 1 day as a CSV file", "Export the last %lld days as a CSV file"},
         {"Exportar el último 1 día como archivo CSV", "Exportar los últimos %lld días como archivo CSV"}},
        {"Export the last %lld days as CSV", alone,
         {"Export the last 1 day as CSV", "Export the last %lld days as CSV"},
         {"Exportar el último 1 día como CSV", "Exportar los últimos %lld días como CSV"}},
        {"Vorelo history (last %lld days).csv", alone,
         {"Vorelo history (last 1 day).csv", "Vorelo history (last %lld days).csv"},
         {"Historial de Vorelo (último 1 día).csv", "Historial de Vorelo (últimos %lld días).csv"}},
        {"Daily goal: %lld breaks", alone, {"Daily goal: 1 break", "Daily goal: %lld breaks"},
         {"Objetivo diario: 1 pausa", "Objetivo diario: %lld pausas"}},
        {"After %lld ignored reminders", alone, {"After 1 ignored reminder", "After %lld ignored reminders"},
         {"Tras 1 recordatorio ignorado", "Tras %lld recordatorios ignorados"}},
        {"Being away from the keyboard for %lld+ minutes, sleep or locking counts as a break.", alone,
         {"Being away from the keyboard for 1+ minutes, sleep or locking counts as a break.",
          "Being away from the keyboard for %lld+ minutes, sleep or locking counts as a break."},
         {"Alejarte del teclado 1 minuto o más, la suspensión o el bloqueo cuentan como pausa.",
          "Alejarte del teclado %lld minutos o más, la suspensión o el bloqueo cuentan como pausa."}},
        {"%lld of %lld breaks today", secondOfTwo, {"5 of 1 break today", "5 of %lld breaks today"},
         {"5 de 1 pausa hoy", "5 de %lld pausas hoy"}},
        {"%lld of %lld eye breaks", secondOfTwo, {"5 of 1 eye break", "5 of %lld eye breaks"},
         {"5 de 1 descanso visual", "5 de %lld descansos visuales"}},
        {"%lld-day streak", alone, {"1-day streak", "%lld-day streak"}, {"Racha de 1 día", "Racha de %lld días"}},
        {"🔥 %lld-day streak", alone, {"🔥 1-day streak", "🔥 %lld-day streak"}, {"🔥 Racha de 1 día", "🔥 Racha de %lld días"}},
        {"Eye break, %lld seconds left", alone, {"Eye break, 1 second left", "Eye break, %lld seconds left"},
         {"Pausa visual, queda 1 segundo", "Pausa visual, quedan %lld segundos"}},
    };
    // clang-format on
    const auto shown = [](const Case &c, qint64 n) {
        switch (c.shape) {
        case alone:
            return pluralText(c.key, n, {n});
        case firstOfTwo:
            return pluralText(c.key, n, {n, qint64(5)});
        case secondOfTwo:
            return pluralText(c.key, n, {qint64(5), n});
        }
        // Reached only if shape held a value outside the enum. All three cases return, but the
        // lambda still needs a final return.
        return QString();
    };
    for (const char *language : {"en", "es"}) {
        setTextLocale(TextLocale{language, {}});
        for (const Case &c : cases) {
            // language is a const char *, so it is compared by content through string_view and not
            // by pointer.
            const Forms &forms = language == std::string_view("en") ? c.en : c.es;
            EXPECT_EQ(shown(c, 1), QString::fromUtf8(forms.one)) << language << ": " << c.key;
            // The expected "other" forms keep one %lld for the count, the second number already
            // being 5, so fillPlaceholders with {n} fills it the way pluralText does.
            for (const qint64 n : {0, 2})
                EXPECT_EQ(shown(c, n), fillPlaceholders(QString::fromUtf8(forms.other), {n})) << language << ": " << c.key;
        }
    }
}

// Counts outside what Qt's plural rules take still choose by their size.
TEST(Texts, CountsOfAnySizeChooseAPluralForm)
{
    LocaleGuard guard;
    setTextLocale(TextLocale{"en", {}});
    struct Case {
        qint64 count;
        const char *expected;
    };
    // pluralCount reads -1 as size 1, which gives the singular. 4294967297 is above INT_MAX, so it
    // becomes 1'000'000'000 + 967297 = 1000967297, which takes the plural. The minimum qint64 is
    // negated as unsigned 2^63 without overflow and then maps to 1000775808.
    const Case cases[] = {
        {-1, "-1 eye break"},
        {-2, "-2 eye breaks"},
        {4294967297, "4294967297 eye breaks"}, // 2^32 + 1: not the singular of its low 32 bits
        {std::numeric_limits<qint64>::max(), "9223372036854775807 eye breaks"},
        {std::numeric_limits<qint64>::min(), "-9223372036854775808 eye breaks"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(pluralText("%lld eye breaks", c.count, {c.count}), QString::fromUtf8(c.expected)) << c.count;
}
