#include "platform/calendar/ical/RecurrenceDays.hpp"
#include "platform/calendar/ical/RecurrenceParts.hpp"

#include <gtest/gtest.h>
#include <cstdio>
#include <random>
#include <set>
#include <string>
#include <vector>

using namespace vorelo;

namespace {

constexpr int kYears = 12;

// The days libical gives a rule from `start` up to `last` (at most `most` of them), stopped by an
// UNTIL `years` later.
std::set<std::int64_t> libicalDays(icalrecurrencetype rule, icaltimetype start, std::int64_t last, int years = kYears,
                                   size_t most = 5000)
{
    icaltimetype until = start;
    until.year += years;
    rule.until = until;
    rule.count = 0;
    std::set<std::int64_t> out;
    icalrecur_iterator *it = icalrecur_iterator_new(rule, start);
    while (it && out.size() < most) {
        const icaltimetype t = icalrecur_iterator_next(it);
        if (icaltime_is_null_time(t) || RecurrenceDays::dayOf(t) > last)
            break;
        out.insert(RecurrenceDays::dayOf(t));
    }
    if (it)
        icalrecur_iterator_free(it);
    return out;
}

// The first `most` days the model finds from `start` up to `last`, however far apart.
std::set<std::int64_t> modelDays(const RecurrenceDays &days, std::int64_t start, std::int64_t last, size_t most)
{
    std::set<std::int64_t> found;
    for (auto day = days.firstBetween(start, last); day && found.size() < most; day = days.firstBetween(*day + 1, last))
        found.insert(*day);
    return found;
}

// A random monthly or yearly rule naming any of its parts, values named twice, positions from
// either end, and the last days of months; about one in ten has week numbers, which only libical
// reads. Few of them never occur (libical looks for those up to the year 20000, which is slow).
std::string randomRule(std::mt19937 &rng)
{
    const auto chance = [&](int percent) { return int(rng() % 100) < percent; };
    const auto pick = [&](int low, int high) { return low + int(rng() % unsigned(high - low + 1)); };
    const auto list = [&](const char *name, int most, auto value) {
        std::string text = std::string(";") + name + "=";
        const int n = pick(1, most);
        std::vector<std::string> values;
        for (int i = 0; i < n; ++i)
            values.push_back(!values.empty() && chance(15) ? values.back() : value()); // named twice
        for (size_t i = 0; i < values.size(); ++i)
            text += (i ? "," : "") + values[i];
        return text;
    };
    const bool yearly = chance(50);
    std::string rule = yearly ? "FREQ=YEARLY" : "FREQ=MONTHLY";
    if (chance(30))
        rule += ";INTERVAL=" + std::to_string(pick(2, yearly ? 4 : 5));
    const bool weekNumbers = yearly && chance(10);
    const bool yearDays = yearly && !weekNumbers && chance(15);
    const bool months = !yearDays && chance(yearly ? 60 : 40);
    const bool weekdays = chance(weekNumbers ? 80 : 55);
    const bool monthDays = !yearDays && !weekNumbers && (chance(50) || (!months && !weekdays));
    if (months)
        rule += list("BYMONTH", 3, [&] { return std::to_string(pick(1, 12)); });
    if (monthDays)
        rule += list("BYMONTHDAY", 3, [&] {
            const int day = chance(25) ? pick(28, 31) : pick(1, 27);
            return std::to_string(chance(30) ? -day : day);
        });
    if (yearDays)
        rule += list("BYYEARDAY", 3, [&] {
            const int day = chance(20) ? pick(360, 366) : pick(1, 359);
            return std::to_string(chance(30) ? -day : day);
        });
    if (weekNumbers)
        rule += list("BYWEEKNO", 2, [&] { return std::to_string(chance(30) ? -pick(1, 53) : pick(1, 53)); });
    if (weekdays)
        rule += list("BYDAY", 3, [&] {
            static const char *names[] = {"SU", "MO", "TU", "WE", "TH", "FR", "SA"};
            const int position = chance(50) ? 0 : (chance(30) ? -1 : 1) * pick(1, yearly && !months ? 20 : 5);
            return (position ? std::to_string(position) : std::string()) + names[pick(0, 6)];
        });
    if (chance(35))
        rule += list("BYSETPOS", 2, [&] { return std::to_string(chance(40) ? -pick(1, 3) : pick(1, 3)); });
    return rule;
}

// A start in 2020 to 2030, often on the last days of a month or a leap day.
icaltimetype randomStart(std::mt19937 &rng)
{
    const int year = 2020 + int(rng() % 11);
    const int month = 1 + int(rng() % 12);
    const int length = icaltime_days_in_month(month, year);
    const int day = rng() % 3 == 0 ? length - int(rng() % 3) : 1 + int(rng() % unsigned(length));
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02dT%02d%02d00", year, month, day, int(rng() % 24), int(rng() % 4) * 15);
    return icaltime_from_string(text);
}

} // namespace

// Thousands of random monthly and yearly rules (a fixed seed): the model finds exactly the days
// libical expands over six years (the first 60 of them), so it agrees with libical on which rules occur and when; and a
// rule it cannot model is one with week numbers (libical alone follows those).
TEST(RecurrenceDays, AgreesWithLibicalOnRandomRules)
{
    constexpr int years = 6;
    std::mt19937 rng(20261217);
    int modelled = 0, compared = 0, never = 0;
    for (int i = 0; i < 2000; ++i) {
        const std::string text = randomRule(rng);
        const icaltimetype start = randomStart(rng);
        const icalrecurrencetype rule = icalrecurrencetype_from_string(text.c_str());
        SCOPED_TRACE(text + " from " + icaltime_as_ical_string(start));
        ASSERT_NE(rule.freq, ICAL_NO_RECURRENCE);
        ASSERT_TRUE(RecurrenceDays::needed(rule));
        const auto days = RecurrenceDays::of(rule, start);
        if (!days) {
            EXPECT_TRUE(byCount(rule.by_week_no) != 0 || !RecurrenceDays::readable(rule));
            continue;
        }
        ++modelled;
        icaltimetype end = start;
        end.year += years;
        const std::int64_t first = RecurrenceDays::dayOf(start);
        const std::int64_t last = RecurrenceDays::dayOf(end) - 1;
        const std::set<std::int64_t> found = modelDays(*days, first, last, 60);
        // libical looks for a rule that never occurs up to the year 20000, for a second or so: it is
        // asked only when the model finds a day within 40 years (where weekdays and leap days come
        // round), and for the first few yearly rules that have none.
        if (found.empty() && !days->firstBetween(first, first + 40 * 366 * rule.interval) &&
            (rule.freq != ICAL_YEARLY_RECURRENCE || ++never > 2))
            continue;
        ++compared;
        EXPECT_EQ(found, libicalDays(rule, start, last, years, 60));
    }
    EXPECT_GT(compared, 1500);
    EXPECT_GT(never, 0) << "no rule that never occurs was generated";
}

// The days found without libical are the days libical expands, up to where the rule stops for lack
// of an occurrence within its horizon; libical's quirks included (a daily rule's negative month
// day never matches, a month day named twice counts twice for BYSETPOS).
TEST(RecurrenceDays, FindsTheDaysLibicalExpands)
{
    const char *rules[] = {
        "FREQ=DAILY;BYDAY=MO,TU,WE,TH,FR",
        "FREQ=DAILY;INTERVAL=7;BYDAY=MO",
        "FREQ=DAILY;INTERVAL=3;BYMONTH=6,7;BYMONTHDAY=1,15,-1",
        "FREQ=DAILY;BYMONTH=2;BYMONTHDAY=29",
        "FREQ=MONTHLY;BYDAY=-1FR",
        "FREQ=MONTHLY;BYDAY=MO,TU,WE,TH,FR;BYSETPOS=-1",
        "FREQ=MONTHLY;INTERVAL=2;BYMONTHDAY=31",
        "FREQ=MONTHLY;BYMONTHDAY=-9,22;BYSETPOS=-2",
        "FREQ=MONTHLY;BYDAY=5SU,TU;BYSETPOS=-1",
        "FREQ=MONTHLY;INTERVAL=4;BYMONTHDAY=13;BYDAY=FR",
        "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29",
        "FREQ=YEARLY;BYMONTH=3,10;BYDAY=-1SU",
        "FREQ=YEARLY;BYMONTH=11;BYDAY=TH;BYSETPOS=4",
        "FREQ=YEARLY;BYMONTH=2;BYDAY=5MO",
        "FREQ=YEARLY;BYDAY=20MO",
        "FREQ=YEARLY;BYMONTHDAY=15;BYDAY=SU,SA",
        "FREQ=YEARLY;BYYEARDAY=-1,100;BYDAY=MO",
        "FREQ=YEARLY;INTERVAL=3;BYMONTHDAY=31",
        "FREQ=MONTHLY;BYDAY=+3WE;BYMONTH=1,2,3,4,5,9,10,11,12",
        "FREQ=MONTHLY;BYMONTH=1,7;BYMONTHDAY=15",
        "FREQ=MONTHLY;INTERVAL=5;BYMONTH=2;BYMONTHDAY=29",
        "FREQ=YEARLY;BYMONTH=12,12;BYSETPOS=-2",
        "FREQ=YEARLY;BYMONTH=1,2,2;BYDAY=-1MO;BYSETPOS=2",
    };
    for (const char *text : rules)
        for (const char *from : {"20240131T090000", "20240229T000000", "20231015T170000"}) {
            SCOPED_TRACE(std::string(text) + " from " + from);
            const icalrecurrencetype rule = icalrecurrencetype_from_string(text);
            const icaltimetype start = icaltime_from_string(from);
            ASSERT_TRUE(RecurrenceDays::needed(rule));
            const auto days = RecurrenceDays::of(rule, start);
            ASSERT_TRUE(days);
            icaltimetype end = start;
            end.year += kYears;
            std::set<std::int64_t> found;
            for (auto day = days->firstFrom(RecurrenceDays::dayOf(start)); day && *day < RecurrenceDays::dayOf(end);
                 day = days->firstFrom(*day + 1))
                found.insert(*day);
            const std::int64_t last = found.empty() ? RecurrenceDays::dayOf(start) : *found.rbegin();
            EXPECT_EQ(found, libicalDays(rule, start, last));
        }
}

TEST(RecurrenceDays, RulesThatNeverMeetStopAndPartsReadOtherwiseAreRefused)
{
    const icaltimetype start = icaltime_from_string("20240404T100000");
    const auto days = [&](const char *text) { return RecurrenceDays::of(icalrecurrencetype_from_string(text), start); };
    for (const char *never : {"FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30", "FREQ=DAILY;INTERVAL=7;BYDAY=MO",
                              "FREQ=MONTHLY;BYDAY=MO;BYSETPOS=6", "FREQ=MONTHLY;BYMONTHDAY=31;INTERVAL=12",
                              "FREQ=MONTHLY;BYMONTH=2;BYMONTHDAY=30",
                              "FREQ=YEARLY;BYMONTH=4;BYMONTHDAY=31", "FREQ=YEARLY;BYMONTH=2;BYDAY=5MO"}) {
        SCOPED_TRACE(never);
        ASSERT_TRUE(days(never));
        EXPECT_EQ(days(never)->firstFrom(RecurrenceDays::dayOf(start)), std::nullopt);
    }
    for (const char *refused : {"FREQ=YEARLY;BYWEEKNO=20;BYDAY=MO", "FREQ=MONTHLY;BYMONTHDAY=31;SKIP=FORWARD",
                                "FREQ=DAILY;BYYEARDAY=100", "FREQ=YEARLY;BYMONTH=13", "FREQ=YEARLY;BYMONTH=5L"})
        EXPECT_EQ(days(refused), std::nullopt) << refused;
}
