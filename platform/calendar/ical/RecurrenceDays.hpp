#pragma once
#include <libical/ical.h>

#include <cstdint>
#include <optional>
#include <vector>

namespace vorelo {

// The days on which a rule of a day or longer that names days, months or positions can occur, worked
// out the way libical expands such a rule, without libical. libical looks for a rule's next
// occurrence one day, month or year at a time and gives up only in the year 20000, so a rule
// whose parts never (or only once in decades) meet, such as the 30th of February, keeps one call
// busy for seconds. Asked before each call, this tells whether the call ends within a horizon and
// how many periods it steps over; a rule with no day within the horizon waits until the horizon's end.
class RecurrenceDays {
public:
    // Whether a rule's days need looking for: a daily, monthly or yearly rule that names days,
    // months or positions. Other rules occur in every period they step to, or (weekly ones) within
    // a year of weeks.
    static bool needed(const icalrecurrencetype &rule);
    // Whether libical reads the rule's combination of parts at all (it refuses week numbers and year
    // days outside yearly rules, month days in weekly ones, year days beside months, month days or
    // week numbers, and week numbers beside month days, or beside months without weekdays); it
    // refuses these at once, without looking for an occurrence.
    static bool readable(const icalrecurrencetype &rule);
    // The days of a rule that needed() it; none for parts that libical reads some other way than the
    // one modelled here (week numbers, other calendars, skipped days moved forward or back, year days
    // beside months, ranges no calendar has): such a rule is followed through libical alone.
    static std::optional<RecurrenceDays> of(const icalrecurrencetype &rule, const icaltimetype &dtstart);
    // How far ahead a rule of a frequency is looked at, in days, and how many of its periods that is.
    static int horizonDays(icalrecurrencetype_frequency freq);
    static long horizonPeriods(icalrecurrencetype_frequency freq);
    // The periods of a frequency libical steps through from one day to a later one.
    static long periodsBetween(icalrecurrencetype_frequency freq, std::int64_t from, std::int64_t to);

    // Days since 1970-01-01 of a date (its fields, as libical steps them: wall-clock, no zone).
    static std::int64_t dayOf(const icaltimetype &t);

    // The first day on or after `day` on which the rule occurs, when one comes within the horizon.
    std::optional<std::int64_t> firstFrom(std::int64_t day) const { return firstBetween(day, day + horizonDays_); }
    // The same up to `last` (included).
    std::optional<std::int64_t> firstBetween(std::int64_t day, std::int64_t last) const;
    // The periods of the rule's frequency libical steps through from one day to a later one.
    long periodsBetween(std::int64_t from, std::int64_t to) const { return periodsBetween(freq_, from, to); }
    int horizonDays() const { return horizonDays_; }
    // The latest second of a day at which an occurrence can fall (from BYHOUR, BYMINUTE, BYSECOND,
    // and the start's time where they are missing); a day all of whose times passed does not count.
    int latestSecondOfDay() const { return latestSecond_; }

private:
    struct Weekday {
        int day = 0;      // 1 (Sunday) to 7, as libical counts
        int position = 0; // the nth in the month or year, from the end when negative; 0: every
    };

    RecurrenceDays() = default;
    bool dailyDay(std::int64_t z, int month, int monthDay) const;
    std::optional<std::int64_t> firstOfMonth(int year, int month, std::int64_t from) const;
    std::optional<std::int64_t> firstOfYear(int year, std::int64_t from) const;
    long addMonthDays(int year, int month, std::vector<std::int64_t> &days) const;
    std::optional<std::int64_t> firstPositioned(const std::vector<std::int64_t> &days, long counted,
                                                std::int64_t from) const;

    icalrecurrencetype_frequency freq_ = ICAL_NO_RECURRENCE;
    int interval_ = 1;
    std::int64_t start_ = 0;
    int startYear_ = 0, startMonth_ = 0, startDay_ = 0;
    int horizonDays_ = 0;
    int latestSecond_ = 0;
    std::uint16_t months_ = 0; // bit m for month m; 0: none named
    std::vector<int> monthList_; // as written: libical counts a month named twice twice for BYSETPOS
    std::vector<int> monthDays_;
    std::vector<Weekday> weekdays_;
    std::vector<int> yearDays_;
    std::vector<int> positions_;
};

} // namespace vorelo
