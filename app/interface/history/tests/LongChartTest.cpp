/*
 * Tests LongChart's choice of axis dates and its daily and weekly rows. Day entries come from
 * daysEndingToday, which gives every day of a range ending on a fixed Tuesday 2 breaks and 1 skip.
 * That makes weekly sums predictable: 14 for a whole week, 2 per day otherwise. All dates go
 * through the New York calendar, so day starts and week boundaries do not depend on the machine's
 * time zone.
 */
#include "app/interface/history/LongChart.hpp"
#include "kit/IcuCalendar.hpp"

#include <gtest/gtest.h>
#include <limits>

using namespace vorelo;

namespace {

const tamble::IcuCalendar newYork{"America/New_York", "en_US"};
// Tuesday 2024-03-12 10:00 in New York; the range crosses the daylight-saving change of March 10.
const tamble::Date today = tamble::Date::fromUnix(1710252000);

// Oldest day first: i counts days back from today, so n = 3 gives today-2, today-1 and today, each
// at the start of its day.
std::vector<tamble::Stats::DayEntry> daysEndingToday(int n)
{
    std::vector<tamble::Stats::DayEntry> days;
    for (int i = n - 1; i >= 0; --i) {
        tamble::DayStats day;
        day.breaks = 2;
        day.skipped = 1;
        days.push_back({newYork.startOfDay(*newYork.addingDays(-i, today)), day});
    }
    return days;
}

} // namespace

TEST(LongChart, AxisDatesAtThirds)
{
    struct Case {
        size_t rows;
        std::vector<size_t> positions;
    } cases[] = {{0, {}}, {1, {0}}, {3, {0, 1, 2}}, {4, {0, 1, 2}}, {30, {0, 10, 20}}, {13, {0, 4, 8}}, {14, {0, 4, 9}}};
    for (const Case &c : cases) {
        std::vector<ChartRow> rows;
        for (size_t i = 0; i < c.rows; ++i)
            rows.push_back({tamble::Date(double(i)), 0, 0});
        std::vector<tamble::Date> expected;
        for (size_t p : c.positions)
            expected.push_back(tamble::Date(double(p)));
        EXPECT_EQ(LongChart::axisDates(rows), expected) << c.rows << " rows";
    }
}

TEST(LongChart, DailyRowsFollowTheDays)
{
    const auto days = daysEndingToday(30);
    const auto rows = LongChart::rows(days, false, newYork);
    ASSERT_EQ(rows.size(), 30u);
    EXPECT_EQ(rows.front(), (ChartRow{days.front().first, 2, 1}));
}

TEST(LongChart, WeeklyRowsSumWholeAndPartialWeeks)
{
    const auto days = daysEndingToday(90);
    const auto rows = LongChart::rows(days, true, newYork);
    // The 90 days cover 13 or 14 weekly rows, depending on where the range falls against week
    // starts. The last row's 6 breaks mean today's week holds Sunday, Monday and Tuesday, 3 days
    // at 2 each.
    ASSERT_GE(rows.size(), 13u);
    ASSERT_LE(rows.size(), 14u);
    std::int64_t breaks = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        breaks += rows[i].breaks;
        if (i > 0) {
            EXPECT_LT(rows[i - 1].date, rows[i].date);
        }
        if (i > 0 && i + 1 < rows.size()) {
            EXPECT_EQ(rows[i].breaks, 14) << "a whole week inside the range, row " << i;
        }
    }
    EXPECT_EQ(breaks, 180) << "every day counted once";
    // The first week began before the range: only its days inside the range count.
    EXPECT_LT(rows.front().date, days.front().first);
    EXPECT_LT(rows.front().breaks, 14);
    // Today is a Tuesday: the last week is partial too.
    EXPECT_EQ(rows.back().breaks, 2 * 3);
}

// Counts at the limits (only a damaged history has them) stay there instead of wrapping.
TEST(LongChart, WeeklySumsOfDamagedCountsStayAtTheLimits)
{
    auto days = daysEndingToday(2);
    // Summing two maximum counts into one week would overflow int64. The weekly row is expected to
    // stay at the limit instead.
    days[0].second.breaks = days[1].second.breaks = std::numeric_limits<std::int64_t>::max();
    days[0].second.skipped = days[1].second.skipped = std::numeric_limits<std::int64_t>::min();
    const auto rows = LongChart::rows(days, true, newYork);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].breaks, std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(rows[0].skipped, std::numeric_limits<std::int64_t>::min());
}
