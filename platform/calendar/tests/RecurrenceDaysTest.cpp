#include "platform/calendar/ical/RecurrenceDays.hpp"

#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace vorelo;

namespace {

constexpr int kYears = 12;

// The days libical gives a rule from `start` up to `last`, stopped by an UNTIL kYears later.
std::set<std::int64_t> libicalDays(icalrecurrencetype rule, icaltimetype start, std::int64_t last)
{
    icaltimetype until = start;
    until.year += kYears;
    rule.until = until;
    rule.count = 0;
    std::set<std::int64_t> out;
    icalrecur_iterator *it = icalrecur_iterator_new(rule, start);
    for (int i = 0; it && i < 5000; ++i) {
        const icaltimetype t = icalrecur_iterator_next(it);
        if (icaltime_is_null_time(t) || RecurrenceDays::dayOf(t) > last)
            break;
        out.insert(RecurrenceDays::dayOf(t));
    }
    if (it)
        icalrecur_iterator_free(it);
    return out;
}

} // namespace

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
                              "FREQ=YEARLY;BYMONTH=4;BYMONTHDAY=31", "FREQ=YEARLY;BYMONTH=2;BYDAY=5MO"}) {
        SCOPED_TRACE(never);
        ASSERT_TRUE(days(never));
        EXPECT_EQ(days(never)->firstFrom(RecurrenceDays::dayOf(start)), std::nullopt);
    }
    for (const char *refused : {"FREQ=YEARLY;BYWEEKNO=20;BYDAY=MO", "FREQ=MONTHLY;BYMONTH=2;BYMONTHDAY=30",
                                "FREQ=DAILY;BYYEARDAY=100", "FREQ=YEARLY;BYMONTH=13", "FREQ=YEARLY;BYMONTH=5L"})
        EXPECT_EQ(days(refused), std::nullopt) << refused;
}
