/*
 * Pins LocaleFormats' output for en_US and es_ES: durations in each unit width, short times and
 * weekday with time in fixed zones, and one-decimal numbers and percentages. The expected strings
 * carry CLDR's non-breaking spaces, so they must match ICU's data character for character.
 */
#include "platform/formats/LocaleFormats.hpp"

#include <gtest/gtest.h>

using namespace vorelo;

// Declared in Qt's namespace beside QString, so gtest finds it by argument lookup and prints
// failing values as quoted text.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace {
// Monday 2024-06-03 14:05 UTC.
const tamble::Date kMondayAfternoon = tamble::Date::fromUnix(1717423500);
// Non-breaking spaces as CLDR writes them.
const QString nbsp(QChar(0x00A0));
const QString nnbsp(QChar(0x202F));
} // namespace

TEST(LocaleFormats, DurationsInEveryWidth)
{
    struct Case {
        const char *locale;
        bool hours;
        qint64 amount;
        UnitWidth width;
        QString expected;
    };
    // Each row gives a locale, hours or minutes, the amount, the width and the exact text; the
    // amounts 0 and 1 check the zero and singular forms.
    const std::vector<Case> cases{
        {"en_US", false, 5, UnitWidth::narrow, "5m"},
        {"en_US", false, 5, UnitWidth::abbreviated, "5 min"},
        {"en_US", false, 45, UnitWidth::wide, "45 minutes"},
        {"en_US", false, 1, UnitWidth::wide, "1 minute"},
        {"en_US", false, 90, UnitWidth::abbreviated, "90 min"}, // never turns into hours
        {"en_US", false, 0, UnitWidth::abbreviated, "0 min"},
        {"en_US", true, 3, UnitWidth::narrow, "3h"},
        {"en_US", true, 3, UnitWidth::abbreviated, "3 hr"},
        {"en_US", true, 1, UnitWidth::wide, "1 hour"},
        {"es_ES", false, 5, UnitWidth::narrow, "5min"},
        {"es_ES", false, 5, UnitWidth::abbreviated, "5 min"},
        {"es_ES", false, 45, UnitWidth::wide, "45 minutos"},
        {"es_ES", true, 3, UnitWidth::narrow, "3h"},
        {"es_ES", true, 1, UnitWidth::wide, "1 hora"},
        {"es_ES", true, 12, UnitWidth::abbreviated, "12 h"},
    };
    for (const auto &c : cases) {
        const LocaleFormats f(QString::fromLatin1(c.locale));
        // The streamed locale, amount and numeric width identify which row failed.
        EXPECT_EQ(c.hours ? f.hours(c.amount, c.width) : f.minutes(c.amount, c.width), c.expected)
            << c.locale << " " << c.amount << " " << int(c.width);
    }
}

TEST(LocaleFormats, TimesFollowTheLocaleAndZone)
{
    const LocaleFormats us(QStringLiteral("en_US"), QStringLiteral("UTC"));
    // One instant in both: UTC shows 14:05 in the US 12-hour style, and Madrid, on summer time in
    // June, shows it two hours later as 16:05.
    const LocaleFormats spain(QStringLiteral("es_ES"), QStringLiteral("Europe/Madrid"));
    EXPECT_EQ(us.shortTime(kMondayAfternoon), "2:05" + nnbsp + "PM");
    EXPECT_EQ(spain.shortTime(kMondayAfternoon), QStringLiteral("16:05"));
    EXPECT_EQ(us.weekdayAndTime(kMondayAfternoon), "Monday 2:05" + nnbsp + "PM");
    // Spanish writes the weekday in lower case, followed by a comma.
    EXPECT_EQ(spain.weekdayAndTime(kMondayAfternoon), QStringLiteral("lunes, 16:05"));
}

TEST(LocaleFormats, NumbersAndPercentages)
{
    const LocaleFormats us(QStringLiteral("en_US"));
    const LocaleFormats spain(QStringLiteral("es_ES"));
    EXPECT_EQ(us.oneFractionDigit(2.0), QStringLiteral("2.0"));
    EXPECT_EQ(us.oneFractionDigit(2.345), QStringLiteral("2.3"));
    EXPECT_EQ(spain.oneFractionDigit(2.5), QStringLiteral("2,5"));
    EXPECT_EQ(us.percent(0.25), QStringLiteral("25%"));
    EXPECT_EQ(us.percent(0.0), QStringLiteral("0%"));
    // 1/3 rounds to a whole 33%.
    EXPECT_EQ(us.percent(1.0 / 3.0), QStringLiteral("33%"));
    // Spanish puts a non-breaking space before the percent sign.
    EXPECT_EQ(spain.percent(0.25), "25" + nbsp + "%");
}
