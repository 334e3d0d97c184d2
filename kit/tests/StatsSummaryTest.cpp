/*
 * Checks Stats::summary, which totals the days of a window ending today, and Stats::csv, which
 * writes one row per calendar day. Both take a day count, a daily break goal, today and a
 * calendar. The tests use the New York calendar, with today fixed at 15:00 on 10 March 2025.
 */
#include "kit/IcuCalendar.hpp"
#include "kit/Stats.hpp"
#include "kit/tests/TestCalendars.hpp"

#include <gtest/gtest.h>

using tamble::Date;
using tamble::DayStats;
using tamble::Stats;
using tamble::StatsSummary;
using vorelo::testing::ny;

namespace {

const tamble::IcuCalendar newYork{"America/New_York", "en_US"};
// CSV column order. standing_minutes comes from standingSeconds, and goal_met is yes or no.
const char *const header = "date,breaks,guided_breaks,reminders,skipped,standing_minutes,eye_breaks,eye_breaks_skipped,goal,goal_met\n";
const Date today = ny(2025, 3, 10, 15);

TEST(StatsSummary, TotalsOverRecentDays)
{
    Stats s;
    s.days["2025-03-10"] = DayStats{.reminders = 3, .breaks = 3, .skipped = 1, .standingSeconds = 30.5};
    s.days["2025-03-09"] = DayStats{.breaks = 1, .guidedBreaks = 1};
    s.days["2025-03-08"] = DayStats{.standingSeconds = 100};          // not active
    s.days["2025-03-07"] = DayStats{.eyeSkipped = 4};                 // not active
    s.days["2025-03-06"] = DayStats{.eyeBreaks = 2};                  // active
    s.days["2025-03-01"] = DayStats{.breaks = 50};                    // outside the week
    // The seven-day window runs from 4 to 10 March. Days with breaks or eye breaks are active (10,
    // 9 and 6 March); standing or eye skips alone are not. Standing still sums over every day:
    // 30.5 + 100 = 130.5. Only 10 March reaches the goal of 3 breaks.
    const StatsSummary week = s.summary(7, 3, today, newYork);
    EXPECT_EQ(week, (StatsSummary{.days = 7, .activeDays = 3, .breaks = 4, .skipped = 1, .goalDays = 1,
                                  .standingSeconds = 130.5, .eyeBreaks = 2}));
    // The average is 4 breaks over 3 active days. The skip rate is skipped / (breaks + skipped) =
    // 1 / 5.
    EXPECT_DOUBLE_EQ(week.averagePerActiveDay(), 4.0 / 3.0);
    EXPECT_DOUBLE_EQ(week.skipRate(), 0.2);

    // A goal of 0 counts a day with at least one break.
    EXPECT_EQ(s.summary(7, 0, today, newYork).goalDays, 2);
    // A day count of 0 still covers today, and 90 days reaches back to 1 March's 50 breaks: 4 + 50
    // = 54.
    EXPECT_EQ(s.summary(0, 3, today, newYork).days, 1);
    EXPECT_EQ(s.summary(90, 3, today, newYork).breaks, 54);
}

TEST(StatsSummary, DerivedValuesOfAnEmptyRun)
{
    // An empty history still reports the requested day count. Its derived values are 0 rather than
    // a division by zero.
    const StatsSummary none = Stats{}.summary(30, 8, today, newYork);
    EXPECT_EQ(none.days, 30);
    EXPECT_EQ(none.activeDays, 0);
    EXPECT_EQ(none.averagePerActiveDay(), 0);
    EXPECT_EQ(none.skipRate(), 0);
    const StatsSummary twoActive{.days = 2, .activeDays = 2, .breaks = 4, .skipped = 1};
    EXPECT_EQ(twoActive.averagePerActiveDay(), 2.0);
    EXPECT_EQ(twoActive.skipRate(), 0.2);
}

TEST(StatsCsv, OneLinePerDayOldestFirst)
{
    Stats s;
    s.days["2025-03-10"] = DayStats{.reminders = 4, .breaks = 3, .guidedBreaks = 1, .skipped = 2, .standingSeconds = 90,
                                    .eyeBreaks = 5, .eyeSkipped = 1};
    // A negative count is written unchanged. 9 March has no entry but still gets a row of zeros.
    s.days["2025-03-08"] = DayStats{.breaks = -1};
    EXPECT_EQ(s.csv(3, 3, today, newYork), std::string(header) + "2025-03-08,-1,0,0,0,0,0,0,3,no\n"
                                                                 "2025-03-09,0,0,0,0,0,0,0,3,no\n"
                                                                 "2025-03-10,3,1,4,2,2,5,1,3,yes\n");
    // Any count of 1 or less writes today's row only.
    for (std::int64_t n : {1, 0, -7})
        EXPECT_EQ(s.csv(n, 8, today, newYork), std::string(header) + "2025-03-10,3,1,4,2,2,5,1,8,no\n") << n;
}

TEST(StatsCsv, StandingMinutesRoundHalvesAwayFromZero)
{
    struct Case {
        double seconds;
        const char *minutes;
    };
    // Minutes are seconds / 60 rounded half away from zero: 90 s is 1.5, giving 2; 30 s gives 1;
    // -90 s gives -2; -29 s gives 0.
    const Case cases[] = {{89, "1"}, {90, "2"}, {29, "0"}, {30, "1"}, {-90, "-2"}, {-29, "0"}, {3600.4, "60"}, {1e300, "9200000000000000000"}};
    for (const Case &c : cases) {
        Stats s;
        s.days["2025-03-10"].standingSeconds = c.seconds;
        EXPECT_EQ(s.csv(1, 1, today, newYork), std::string(header) + "2025-03-10,0,0,0,0," + c.minutes + ",0,0,1,no\n") << c.seconds;
    }
}

TEST(StatsCsv, GoalColumnKeepsTheGoalAsGiven)
{
    Stats s;
    s.days["2025-03-10"].breaks = 1;
    // With goal 0, a day needs at least one break to be met. A negative goal is written unchanged
    // and is met by one break.
    EXPECT_EQ(s.csv(2, 0, today, newYork), std::string(header) + "2025-03-09,0,0,0,0,0,0,0,0,no\n"
                                                                 "2025-03-10,1,0,0,0,0,0,0,0,yes\n");
    EXPECT_EQ(s.csv(1, -2, today, newYork), std::string(header) + "2025-03-10,1,0,0,0,0,0,0,-2,yes\n");
}

} // namespace
