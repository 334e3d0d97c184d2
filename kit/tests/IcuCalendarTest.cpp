/*
 * Tests the calendar that knows about time zones and locales, using New York and UTC. It covers
 * field extraction, start of day and day length around the 2025 daylight-saving changes, and day
 * arithmetic that keeps the wall-clock time. It also covers resolving an hour inside a gap or a
 * repeat, locale-dependent week starts and independent copies. Results that cannot be computed
 * come back as empty optionals, which the EXPECT_FALSE checks test.
 */
#include "kit/IcuCalendar.hpp"
#include "kit/tests/TestCalendars.hpp"

#include <gtest/gtest.h>

using tamble::Date;
using tamble::IcuCalendar;
using vorelo::testing::ny;

namespace {

// Shared by most tests; with en_US the week starts on Sunday.
const IcuCalendar newYork{"America/New_York", "en_US"};

TEST(IcuCalendar, ComponentsInTheZone)
{
    // 2025-03-05 03:30 UTC is still 4 March in New York.
    const Date d = Date::fromUnix(1741145400);
    EXPECT_EQ(newYork.year(d), 2025);
    EXPECT_EQ(newYork.month(d), 3);
    EXPECT_EQ(newYork.day(d), 4);
    EXPECT_EQ(newYork.hour(d), 22);
    // Weekdays count from Sunday as 1, so New York's Tuesday is 3 and UTC's Wednesday is 4.
    EXPECT_EQ(newYork.weekday(d), 3); // Tuesday
    const IcuCalendar utc{"UTC", "en_US"};
    EXPECT_EQ(utc.day(d), 5);
    EXPECT_EQ(utc.hour(d), 3);
    EXPECT_EQ(utc.weekday(d), 4);
    const IcuCalendar unknown{"Nowhere/Atlantis", "en_US"};
    // An unknown zone id gives UTC's hour 3, not New York's 22.
    EXPECT_EQ(unknown.hour(d), 3);
    // A NaN date has no calendar fields, so the hour is empty.
    EXPECT_FALSE(utc.hour(Date(std::nan(""))));
}

TEST(IcuCalendar, DaysAroundDaylightSavingChanges)
{
    struct Case {
        const char *name;
        Date date;
        Date start;
        double dayLength;
    };
    // New York's 9 March 2025 loses an hour (23 h) and 2 November gains one (25 h); 3 November is
    // an ordinary 24 h day, sampled one second after midnight.
    const Case cases[] = {
        {"spring forward", ny(2025, 3, 9, 15), ny(2025, 3, 9), 23 * 3600},
        {"fall back", ny(2025, 11, 2, 15), ny(2025, 11, 2), 25 * 3600},
        {"ordinary", ny(2025, 11, 3, 0, 0, 1), ny(2025, 11, 3), 24 * 3600},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(newYork.startOfDay(c.date), c.start);
        const auto next = newYork.addingDays(1, c.start);
        ASSERT_TRUE(next);
        EXPECT_EQ(*next - c.start, c.dayLength);
        EXPECT_TRUE(newYork.isSameDay(c.date, c.start));
        EXPECT_FALSE(newYork.isSameDay(c.date, *next));
    }
}

TEST(IcuCalendar, AddingDaysKeepsTheWallClockAndFraction)
{
    const Date before = ny(2025, 3, 8, 10, 30) + 0.25;
    const auto after = newYork.addingDays(2, before);
    ASSERT_TRUE(after);
    EXPECT_EQ(*after, ny(2025, 3, 10, 10, 30) + 0.25);
    EXPECT_EQ(newYork.addingDays(-2, *after), before);
    // A shift of 2^40 days, about three billion years, yields no date, as does a NaN start.
    EXPECT_FALSE(newYork.addingDays(std::int64_t(1) << 40, before));
    EXPECT_FALSE(newYork.addingDays(1, Date(std::nan(""))));
}

TEST(IcuCalendar, DateAtHourSkipsGapsAndTakesTheFirstRepeat)
{
    // 02:00 does not exist on 9 March 2025: the next existing time is 03:00 EDT.
    EXPECT_EQ(newYork.dateAtHour(ny(2025, 3, 9, 18), 2), ny(2025, 3, 9, 3));
    // 01:00 happens twice on 2 November 2025: the first is 05:00 UTC.
    EXPECT_EQ(newYork.dateAtHour(ny(2025, 11, 2, 18), 1), Date::fromUnix(1762059600));
    EXPECT_EQ(newYork.dateAtHour(ny(2025, 6, 1, 18), 6), ny(2025, 6, 1, 6));
    // Hours outside 0 to 23 give no date.
    EXPECT_FALSE(newYork.dateAtHour(ny(2025, 6, 1), 24));
    EXPECT_FALSE(newYork.dateAtHour(ny(2025, 6, 1), -1));
}

TEST(IcuCalendar, WeekStartFollowsTheLocale)
{
    const Date wednesday = ny(2025, 3, 12, 14);
    EXPECT_EQ(newYork.startOfWeek(wednesday), ny(2025, 3, 9)); // Sunday
    const IcuCalendar german{"America/New_York", "de_DE"};
    EXPECT_EQ(german.startOfWeek(wednesday), ny(2025, 3, 10)); // Monday
}

TEST(IcuCalendar, CopiesAreIndependentAndCurrentWorks)
{
    IcuCalendar a{"UTC", "en_US"};
    const IcuCalendar b = a;
    // b copied a before a was reassigned, yet b keeps UTC's 5 March while a reports New York's 4
    // March, so copies do not share calendar state.
    a = newYork;
    const Date d = Date::fromUnix(1741145400);
    EXPECT_EQ(a.day(d), 4);
    EXPECT_EQ(b.day(d), 5);
    // current() depends on the machine's settings, so the test checks only that its zone id is
    // non-empty and that it yields a year.
    const IcuCalendar user = IcuCalendar::current();
    EXPECT_FALSE(user.zoneId().empty());
    EXPECT_TRUE(user.year(d));
}

} // namespace
