/*
 * Checks Stats, which keeps a map from New York-style yyyy-mm-dd keys to per-day counters. Events
 * are recorded into the day the calendar gives, and the streak, lastDays and prune walk backward
 * from today by calendar days. JSON encoding and decoding are covered, along with saturation of
 * counters at the int64 limits and a nesting-depth cap. PartialCalendar switches off day
 * arithmetic to show how each walk behaves when the calendar cannot step back.
 */
#include "kit/IcuCalendar.hpp"
#include "kit/JsonFields.hpp"
#include "kit/Stats.hpp"
#include "kit/tests/TestCalendars.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <cstdio>
#include <limits>

using tamble::Date;
using tamble::DayStats;
using tamble::Stats;
using Event = Stats::Event;
using vorelo::testing::ny;

namespace {

const tamble::IcuCalendar newYork{"America/New_York", "en_US"};

// Builds the same yyyy-mm-dd key that Stats uses, from New York calendar fields. The optionals are
// dereferenced because the real calendar always supplies them.
std::string keyOf(Date date)
{
    char key[16];
    std::snprintf(key, sizeof key, "%04d-%02d-%02d", *newYork.year(date), *newYork.month(date), *newYork.day(date));
    return key;
}

DayStats breaksAndReminders(std::int64_t breaks, std::int64_t reminders = 0)
{
    DayStats d;
    d.breaks = breaks;
    d.reminders = reminders;
    return d;
}

TEST(Stats, RecordCountsEachEventInItsDay)
{
    Stats s;
    // The first and the last second of 5 March land in the same key.
    const Date morning = ny(2025, 3, 5, 0, 0, 1);
    const Date evening = ny(2025, 3, 5, 23, 59, 59);
    // A guided break raises both breaks and guidedBreaks. eyeBreak(false) raises eyeSkipped, and
    // standing amounts add, so 12.5 + (-2) = 10.5.
    s.record(Event::breakTaken(true), morning, newYork);
    s.record(Event::breakTaken(false), evening, newYork);
    s.record(Event::standing(12.5), evening, newYork);
    s.record(Event::standing(-2), evening, newYork);
    s.record(Event::eyeBreak(true), morning, newYork);
    s.record(Event::eyeBreak(false), morning, newYork);
    s.record(Event::reminder(), morning, newYork);
    s.record(Event::skipped(), morning, newYork);
    ASSERT_EQ(s.days.size(), 1u);
    EXPECT_EQ(s.days.begin()->first, "2025-03-05");
    const DayStats expected{.reminders = 1, .breaks = 2, .guidedBreaks = 1, .skipped = 1, .standingSeconds = 10.5, .eyeBreaks = 1, .eyeSkipped = 1};
    EXPECT_EQ(s.day(morning, newYork), expected);
    EXPECT_EQ(s.totalBreaks(), 2);

    // A zero amount still creates the day; the day is the caller's calendar day, not UTC's.
    s.record(Event::standing(0), ny(2025, 3, 5, 21), tamble::IcuCalendar("UTC", "en_US"));
    EXPECT_EQ(s.days.count("2025-03-06"), 1u);
    EXPECT_EQ(s.days["2025-03-06"], DayStats{});
    // Reading a day with no entry gives empty counters.
    EXPECT_EQ(s.day(ny(2024, 1, 1), newYork), DayStats{});
}

TEST(Stats, EventEqualityComparesOnlyItsOwnPayload)
{
    EXPECT_EQ(Event::breakTaken(true), Event::breakTaken(true));
    EXPECT_NE(Event::breakTaken(true), Event::breakTaken(false));
    EXPECT_NE(Event::standing(1), Event::standing(2));
    EXPECT_NE(Event::eyeBreak(true), Event::eyeBreak(false));
    EXPECT_NE(Event::reminder(), Event::skipped());
    // A reminder equals another reminder even when its unused payload fields differ.
    EXPECT_EQ(Event::reminder(), (Event{Event::Kind::reminder, true, 3, true}));
}

TEST(Stats, Streak)
{
    struct Case {
        const char *name;
        std::int64_t goal;
        std::vector<std::pair<int, DayStats>> history; // days before today (0 = today)
        std::int64_t expected;
    };
    const std::vector<std::pair<int, DayStats>> goalThree{
        {0, breaksAndReminders(1)}, {1, breaksAndReminders(4)}, {3, breaksAndReminders(3)}, {4, breaksAndReminders(2)},
        {5, breaksAndReminders(9)}};
    auto goalThreeToday = goalThree;
    goalThreeToday[0].second.breaks = 3;
    DayStats eyesOnly;
    eyesOnly.eyeBreaks = 5;
    eyesOnly.standingSeconds = 600;
    // Walking back, a day with no breaks and no reminders is passed over, while a day with
    // reminders but too few breaks ends the streak. Today counts only when it meets the goal.
    // Example: for goalThree, today has 1 break (passed), day 1 has 4, day 2 is empty, day 3 has 3
    // and day 4 has 2, which ends it: streak 2. The walk looks back at most 365 days.
    const Case cases[] = {
        {"today below goal does not break it", 3, goalThree, 2},
        {"today at goal counts", 3, goalThreeToday, 3},
        {"empty history", 3, {}, 0},
        {"goal 0: today always counts", 0, {}, 1},
        {"goal 0: a past day needs a break", 0, {{1, breaksAndReminders(1)}, {2, breaksAndReminders(1)}}, 3},
        {"goal 0: reminders without breaks end it", 0, {{1, breaksAndReminders(1)}, {2, breaksAndReminders(0, 2)}, {3, breaksAndReminders(5)}}, 2},
        {"eye breaks and standing only are skipped", 2, {{1, breaksAndReminders(2)}, {2, eyesOnly}, {3, breaksAndReminders(2)}}, 2},
        {"negative goal", -5, {{1, breaksAndReminders(1)}, {2, breaksAndReminders(0, 1)}}, 2},
        {"only entries beyond a year", 1, {{366, breaksAndReminders(5)}, {400, breaksAndReminders(5)}}, 0},
        {"the 365th day still counts", 1, {{365, breaksAndReminders(5)}}, 1},
    };
    // Today is just after the autumn change, so the walk crosses both changes of 2025.
    const Date today = ny(2025, 11, 3, 10);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Stats s;
        for (const auto &[back, d] : c.history)
            s.days[keyOf(*newYork.addingDays(-back, today))] = d;
        EXPECT_EQ(s.streak(c.goal, today, newYork), c.expected);
    }
}

TEST(Stats, StreakStopsWhereTheCalendarCannotGoBack)
{
    Stats s;
    const Date today = ny(2025, 3, 10, 12);
    s.record(Event::breakTaken(false), today, newYork);
    s.record(Event::breakTaken(false), ny(2025, 3, 9, 12), newYork);
    vorelo::testing::PartialCalendar noArithmetic;
    noArithmetic.hasDayArithmetic = false;
    EXPECT_EQ(s.streak(1, today, newYork), 2);
    // Without day arithmetic the walk cannot go past today, so only today's break counts.
    EXPECT_EQ(s.streak(1, today, noArithmetic), 1);
}

TEST(Stats, LastDaysAcrossDaylightSavingChanges)
{
    Stats s;
    s.record(Event::breakTaken(false), ny(2025, 3, 9, 12), newYork);
    s.record(Event::skipped(), ny(2025, 3, 11, 0, 30), newYork);

    // The week ends on the given day and runs oldest first. Each date is that day's local
    // midnight, including 9 March, when daylight saving starts.
    const auto week = s.lastWeek(ny(2025, 3, 11, 23), newYork);
    ASSERT_EQ(week.size(), 7u);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(week[std::size_t(i)].first, ny(2025, 3, 5 + i)) << i;
    EXPECT_EQ(week[4].second.breaks, 1);
    EXPECT_EQ(week[6].second.skipped, 1);

    const auto autumn = s.lastDays(3, ny(2025, 11, 3, 8), newYork);
    ASSERT_EQ(autumn.size(), 3u);
    EXPECT_EQ(autumn[1].first, ny(2025, 11, 2));
    // 2 November is a 25-hour day, so consecutive midnights differ by 25 * 3600 seconds.
    EXPECT_EQ(autumn[2].first - autumn[1].first, 25 * 3600);

    // Any count of 1 or less gives today alone.
    for (std::int64_t n : {0, 1, -4}) {
        const auto one = s.lastDays(n, ny(2025, 3, 9, 18), newYork);
        ASSERT_EQ(one.size(), 1u);
        EXPECT_EQ(one[0].first, ny(2025, 3, 9));
        EXPECT_EQ(one[0].second.breaks, 1);
    }
    vorelo::testing::PartialCalendar noArithmetic;
    noArithmetic.hasDayArithmetic = false;
    // Without day arithmetic, lastDays returns nothing at all, not even today.
    EXPECT_TRUE(s.lastDays(5, ny(2025, 3, 9, 18), noArithmetic).empty());
}

TEST(Stats, PruneKeepsTodayAndTheDaysBefore)
{
    const Date today = ny(2025, 11, 5, 8);
    Stats s;
    for (int back : {-2, 0, 1, 120, 121, 400})
        s.record(Event::breakTaken(false), *newYork.addingDays(-back, today), newYork);
    const Stats before = s;
    vorelo::testing::PartialCalendar noArithmetic;
    noArithmetic.hasDayArithmetic = false;
    // Pruning with a calendar that cannot step back leaves every entry in place.
    s.prune(120, today, noArithmetic);
    EXPECT_EQ(s, before);

    // Keeps entries from 120 days back onward, including days after today; the entries 121 and 400
    // days back are removed.
    s.prune(120, today, newYork);
    std::vector<std::string> keys;
    for (const auto &[key, d] : s.days)
        keys.push_back(key);
    // 120 days before 5 November is 8 July (across the autumn change); the future day stays.
    EXPECT_EQ(keys, (std::vector<std::string>{"2025-07-08", "2025-11-04", "2025-11-05", "2025-11-07"}));
}

TEST(Stats, JsonRoundTripKeepsFractionsExactly)
{
    Stats s;
    const Date day = ny(2025, 3, 5, 12);
    s.record(Event::standing(0.1), day, newYork);
    s.record(Event::standing(0.2), day, newYork);
    s.record(Event::breakTaken(true), ny(2025, 3, 6, 12), newYork);
    s.days["2025-03-07"].eyeSkipped = std::numeric_limits<std::int64_t>::min();
    const auto back = Stats::fromJson(s.toJson());
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, s);
    // The sum 0.1 + 0.2 is restored bit for bit, and the int64 minimum survives as well.
    EXPECT_EQ(back->days.at("2025-03-05").standingSeconds, 0.1 + 0.2);

    const auto encoded = nlohmann::json::parse(s.toJson());
    EXPECT_EQ(encoded.size(), 1u);
    // The top level holds only "days", and each day is written with all seven counters.
    EXPECT_EQ(encoded["days"]["2025-03-06"].size(), 7u);
    EXPECT_EQ(Stats::fromJson(Stats{}.toJson()), Stats{});
}

TEST(Stats, JsonDecoding)
{
    // Wrongly typed fields, non-integral numbers and null take the default, and unknown keys are
    // ignored.
    const auto d = Stats::fromJson(R"({"days": {"2025-03-05": {"breaks": 2, "skipped": "3", "reminders": 1.5,
        "standingSeconds": 7, "eyeBreaks": null, "extra": true}}, "other": 1})");
    ASSERT_TRUE(d);
    EXPECT_EQ(d->days.at("2025-03-05"), (DayStats{.breaks = 2, .standingSeconds = 7}));

    // The whole record fails when days is missing or not an object, or when any day is not an
    // object.
    for (const char *bad : {"{}", R"({"days": null})", R"({"days": []})", R"({"days": {"2025-03-05": 3}})",
                            R"({"days": {"2025-03-05": {}, "2025-03-06": null}})", "[]", "", "not json"})
        EXPECT_FALSE(Stats::fromJson(bad)) << bad;

    EXPECT_EQ(DayStats::fromJson(R"({"breaks": 2, "skipped": "x"})"), (DayStats{.breaks = 2}));
    EXPECT_FALSE(DayStats::fromJson("[1]"));
}

// Counters at the 64-bit limits come only from a damaged or edited file; they stay at the limit
// instead of wrapping to the other end.
TEST(Stats, CountersSaturateAtTheirLimits)
{
    constexpr std::int64_t top = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t bottom = std::numeric_limits<std::int64_t>::min();
    const Date today = ny(2025, 3, 5, 12);
    Stats s;
    s.days[keyOf(today)] = DayStats{.reminders = top, .breaks = top, .guidedBreaks = top, .skipped = top,
                                    .eyeBreaks = top, .eyeSkipped = top};
    // Recording onto counters already at the maximum leaves them at the maximum.
    for (const Event e : {Event::breakTaken(true), Event::eyeBreak(true), Event::eyeBreak(false), Event::reminder(),
                          Event::skipped()})
        s.record(e, today, newYork);
    EXPECT_EQ(s.day(today, newYork),
              (DayStats{.reminders = top, .breaks = top, .guidedBreaks = top, .skipped = top, .eyeBreaks = top, .eyeSkipped = top}));

    s.days[keyOf(ny(2025, 3, 4, 12))] = DayStats{.breaks = top, .skipped = top, .eyeBreaks = top};
    // The sum of two maximal days stays at the maximum, and the skip rate stays non-negative.
    EXPECT_EQ(s.totalBreaks(), top);
    const auto summary = s.summary(7, 8, today, newYork);
    EXPECT_EQ(summary.breaks, top);
    EXPECT_EQ(summary.skipped, top);
    EXPECT_EQ(summary.eyeBreaks, top);
    EXPECT_GE(summary.skipRate(), 0.0);

    // Sums of minimal counters likewise stop at the int64 minimum.
    Stats negative;
    negative.days[keyOf(today)] = DayStats{.breaks = bottom, .skipped = bottom};
    negative.days[keyOf(ny(2025, 3, 4, 12))] = DayStats{.breaks = bottom, .skipped = bottom};
    EXPECT_EQ(negative.totalBreaks(), bottom);
    EXPECT_EQ(negative.summary(7, 8, today, newYork).breaks, bottom);
    EXPECT_EQ(negative.summary(7, 8, today, newYork).skipped, bottom);
}

// Nesting deeper than any record of ours is damage, found without recursing into it.
TEST(Stats, DeeplyNestedJsonIsDamage)
{
    // The outer object, days and the day object supply three levels, so depth arrays nest to depth
    // + 3.
    const auto nested = [](int depth) {
        return R"({"days": {"2025-03-05": {"breaks": 1, "extra": )" + std::string(size_t(depth), '[') +
               std::string(size_t(depth), ']') + "}}}";
    };
    const int limit = tamble::json::maxDepth;
    // A total of exactly maxDepth is accepted; one level more is rejected.
    EXPECT_TRUE(Stats::fromJson(nested(limit - 3)));
    EXPECT_FALSE(Stats::fromJson(nested(limit - 2)));
    EXPECT_FALSE(Stats::fromJson(nested(200000)));
    // Brackets inside strings are text, not nesting.
    EXPECT_TRUE(Stats::fromJson(R"({"days": {"2025-03-05": {"note": ")" + std::string(1000, '[') + R"(\"["}}})"));
    // Depth counts brackets outside strings only: the object, the array and the inner object make
    // 3. The escaped backslash before the last quote does not hide the string's end.
    EXPECT_EQ(tamble::json::nestingDepth(R"({"a": [1, {"b": "]]]"}], "c": "\\"})"), 3);
}

} // namespace
