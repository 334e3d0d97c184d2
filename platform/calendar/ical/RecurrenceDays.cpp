#include "platform/calendar/ical/RecurrenceDays.hpp"

#include "platform/calendar/ical/RecurrenceParts.hpp"

#include <algorithm>
#include <cstdlib>

namespace vorelo {

namespace {

// How far ahead a rule must occur again. libical steps a daily rule one day at a time, so it gets
// a year; monthly and yearly ones step a month or a year at a time and get eight years, so that a
// leap day still comes round.
constexpr int kShortHorizonDays = 366;
constexpr int kLongHorizonDays = 8 * 366;

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t daysFromCivil(std::int64_t y, int m, int d)
{
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct Civil {
    int year;
    int month;
    int day;
};

Civil civilFromDays(std::int64_t z)
{
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = int(doy - (153 * mp + 2) / 5 + 1);
    const int m = int(mp < 10 ? mp + 3 : mp - 9);
    return {int(yoe + era * 400 + (m <= 2)), m, d};
}

// 1 (Sunday) to 7, as libical counts.
int weekdayOf(std::int64_t z)
{
    return int(((z + 4) % 7 + 7) % 7) + 1;
}

bool isLeap(int y)
{
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int y, int m)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

template <size_t N> std::vector<int> values(const short (&parts)[N])
{
    return std::vector<int>(parts, parts + byCount(parts));
}

bool allWithin(const std::vector<int> &list, int limit)
{
    return std::all_of(list.begin(), list.end(), [limit](int v) { return v != 0 && std::abs(v) <= limit; });
}

// The days of the weekdays in [first, last] (a month or a year starting on day `first`), the nth
// one only where a position is given.
void addWeekday(std::int64_t first, std::int64_t last, int weekday, int position, std::vector<std::int64_t> &out)
{
    const std::int64_t firstMatch = first + (weekday - weekdayOf(first) + 7) % 7;
    const std::int64_t lastMatch = last - (weekdayOf(last) - weekday + 7) % 7;
    if (position == 0) {
        for (std::int64_t z = firstMatch; z <= last; z += 7)
            out.push_back(z);
        return;
    }
    const std::int64_t z = position > 0 ? firstMatch + 7 * (position - 1) : lastMatch + 7 * (position + 1);
    if (z >= first && z <= last)
        out.push_back(z);
}

void sortUnique(std::vector<std::int64_t> &days)
{
    std::sort(days.begin(), days.end());
    days.erase(std::unique(days.begin(), days.end()), days.end());
}

// The days of `all` that are also in `limit` (both sorted).
std::vector<std::int64_t> common(const std::vector<std::int64_t> &all, const std::vector<std::int64_t> &limit)
{
    std::vector<std::int64_t> out;
    std::set_intersection(all.begin(), all.end(), limit.begin(), limit.end(), std::back_inserter(out));
    return out;
}

} // namespace

bool RecurrenceDays::needed(const icalrecurrencetype &r)
{
    switch (r.freq) {
    case ICAL_DAILY_RECURRENCE:
    case ICAL_MONTHLY_RECURRENCE:
    case ICAL_YEARLY_RECURRENCE:
        return byCount(r.by_month) || byCount(r.by_month_day) || byCount(r.by_day) || byCount(r.by_year_day) ||
               byCount(r.by_week_no) || byCount(r.by_set_pos);
    default:
        // A weekly rule finds its weekdays in every week it steps to; in the months it names
        // within a year of weeks.
        return false;
    }
}

bool RecurrenceDays::readable(const icalrecurrencetype &r)
{
    const bool weekNumbers = byCount(r.by_week_no) != 0;
    const bool yearDays = byCount(r.by_year_day) != 0;
    const bool monthDays = byCount(r.by_month_day) != 0;
    if (r.freq != ICAL_YEARLY_RECURRENCE)
        return !weekNumbers && !yearDays && !(monthDays && r.freq == ICAL_WEEKLY_RECURRENCE);
    if (yearDays)
        return !weekNumbers && !monthDays && !byCount(r.by_month);
    return !weekNumbers || (!monthDays && (!byCount(r.by_month) || byCount(r.by_day)));
}

std::optional<RecurrenceDays> RecurrenceDays::of(const icalrecurrencetype &r, const icaltimetype &dtstart)
{
    if (!needed(r) || r.rscale || r.skip != ICAL_SKIP_OMIT || byCount(r.by_week_no) || icaltime_is_null_time(dtstart))
        return std::nullopt;
    RecurrenceDays d;
    d.freq_ = r.freq;
    d.interval_ = std::max<int>(1, r.interval);
    d.startYear_ = dtstart.year;
    d.startMonth_ = dtstart.month;
    d.startDay_ = dtstart.day;
    d.start_ = dayOf(dtstart);
    d.monthDays_ = values(r.by_month_day);
    d.yearDays_ = values(r.by_year_day);
    d.positions_ = values(r.by_set_pos);
    d.monthList_ = values(r.by_month);
    for (const int m : d.monthList_) {
        if (m < 1 || m > 12)
            return std::nullopt; // leap months of other calendars, or damage
        d.months_ |= std::uint16_t(1u << m);
    }
    for (const int v : values(r.by_day)) {
        const int weekday = icalrecurrencetype_day_day_of_week(short(v));
        const int position = icalrecurrencetype_day_position(short(v));
        if (weekday < ICAL_SUNDAY_WEEKDAY || weekday > ICAL_SATURDAY_WEEKDAY || std::abs(position) > 53)
            return std::nullopt;
        d.weekdays_.push_back({weekday, position});
    }
    if (!allWithin(d.monthDays_, 31) || !allWithin(d.yearDays_, 366) || !allWithin(d.positions_, 366))
        return std::nullopt;
    // Combinations libical does not read.
    if (!d.yearDays_.empty() && (r.freq != ICAL_YEARLY_RECURRENCE || d.months_ || !d.monthDays_.empty()))
        return std::nullopt;
    d.horizonDays_ = horizonDays(r.freq);
    const auto latest = [](const std::vector<int> &list, int otherwise) {
        return list.empty() ? otherwise : *std::max_element(list.begin(), list.end());
    };
    d.latestSecond_ = dtstart.is_date ? 86399
                                      : latest(values(r.by_hour), dtstart.hour) * 3600 +
                                            latest(values(r.by_minute), dtstart.minute) * 60 +
                                            latest(values(r.by_second), dtstart.second);
    return d;
}

int RecurrenceDays::horizonDays(icalrecurrencetype_frequency freq)
{
    return freq == ICAL_DAILY_RECURRENCE ? kShortHorizonDays : kLongHorizonDays;
}

long RecurrenceDays::horizonPeriods(icalrecurrencetype_frequency freq)
{
    return periodsBetween(freq, 0, horizonDays(freq));
}

std::int64_t RecurrenceDays::dayOf(const icaltimetype &t)
{
    return daysFromCivil(t.year, t.month, t.day);
}

// A daily rule's BY parts only filter the days it steps to, compared as written: a negative month
// day or a weekday with a position never equals one.
bool RecurrenceDays::dailyDay(std::int64_t z, int month, int monthDay) const
{
    if (months_ && !(months_ & (1u << month)))
        return false;
    if (!monthDays_.empty() && std::find(monthDays_.begin(), monthDays_.end(), monthDay) == monthDays_.end())
        return false;
    if (!weekdays_.empty()) {
        const int weekday = weekdayOf(z);
        if (std::none_of(weekdays_.begin(), weekdays_.end(),
                         [&](const Weekday &w) { return w.position == 0 && w.day == weekday; }))
            return false;
    }
    return true;
}

// The month's days of a monthly rule, or of a yearly one in one of its months: the month days (the
// start's day when none is named) or the weekdays, the weekdays limiting the month days when both
// are named. Returns how many of them BYSETPOS counts: libical counts a day named twice twice.
long RecurrenceDays::addMonthDays(int year, int month, std::vector<std::int64_t> &out) const
{
    const int length = daysInMonth(year, month);
    const std::int64_t first = daysFromCivil(year, month, 1);
    std::vector<std::int64_t> byMonthDay;
    const std::vector<int> monthDays = monthDays_.empty() ? std::vector<int>{startDay_} : monthDays_;
    for (const int md : monthDays)
        if (std::abs(md) <= length)
            byMonthDay.push_back(first + (md > 0 ? md - 1 : length + md));
    const long named = long(byMonthDay.size());
    sortUnique(byMonthDay);
    if (weekdays_.empty()) {
        out.insert(out.end(), byMonthDay.begin(), byMonthDay.end());
        return named;
    }
    std::vector<std::int64_t> byWeekday;
    for (const Weekday &w : weekdays_)
        addWeekday(first, first + length - 1, w.day, w.position, byWeekday);
    sortUnique(byWeekday);
    const auto days = monthDays_.empty() ? byWeekday : common(byMonthDay, byWeekday);
    out.insert(out.end(), days.begin(), days.end());
    return long(days.size());
}

// The first of a period's days (sorted) on or after `from`, after BYSETPOS picked among them:
// libical counts positions from the end from `counted`, which can exceed the days.
std::optional<std::int64_t> RecurrenceDays::firstPositioned(const std::vector<std::int64_t> &days, long counted,
                                                            std::int64_t from) const
{
    for (long i = 0; i < long(days.size()); ++i) {
        if (days[size_t(i)] < from)
            continue;
        if (positions_.empty() || std::any_of(positions_.begin(), positions_.end(),
                                              [&](int p) { return p == i + 1 || p == i - counted; }))
            return days[size_t(i)];
    }
    return std::nullopt;
}

std::optional<std::int64_t> RecurrenceDays::firstOfMonth(int year, int month, std::int64_t from) const
{
    std::vector<std::int64_t> days;
    const long counted = addMonthDays(year, month, days);
    return firstPositioned(days, counted, from);
}

std::optional<std::int64_t> RecurrenceDays::firstOfYear(int year, std::int64_t from) const
{
    const std::int64_t first = daysFromCivil(year, 1, 1);
    const std::int64_t last = daysFromCivil(year, 12, 31);
    std::vector<std::int64_t> days;
    long counted = 0;
    if (!yearDays_.empty()) {
        const int length = int(last - first + 1);
        for (const int yd : yearDays_)
            if (std::abs(yd) <= length)
                days.push_back(first + (yd > 0 ? yd - 1 : length + yd));
        counted = long(days.size());
        sortUnique(days);
        if (!weekdays_.empty()) {
            std::vector<std::int64_t> byWeekday;
            for (const Weekday &w : weekdays_)
                addWeekday(first, last, w.day, w.position, byWeekday);
            sortUnique(byWeekday);
            days = common(days, byWeekday);
            counted = long(days.size());
        }
    } else if (months_) {
        // Positions of weekdays count within each month; a month named twice counts twice.
        for (const int m : monthList_)
            counted += addMonthDays(year, m, days);
        sortUnique(days);
    } else if (!weekdays_.empty()) {
        // Without months, positions of weekdays count within the year, limiting the start's
        // month's month days when some are named.
        std::vector<std::int64_t> byWeekday;
        for (const Weekday &w : weekdays_)
            addWeekday(first, last, w.day, w.position, byWeekday);
        sortUnique(byWeekday);
        if (monthDays_.empty()) {
            days = byWeekday;
        } else {
            std::vector<std::int64_t> byMonthDay;
            const int length = daysInMonth(year, startMonth_);
            const std::int64_t monthStart = daysFromCivil(year, startMonth_, 1);
            for (const int md : monthDays_)
                if (std::abs(md) <= length)
                    byMonthDay.push_back(monthStart + (md > 0 ? md - 1 : length + md));
            sortUnique(byMonthDay);
            days = common(byMonthDay, byWeekday);
        }
        counted = long(days.size());
    } else {
        counted = addMonthDays(year, startMonth_, days); // the start's month
    }
    return firstPositioned(days, counted, from);
}

std::optional<std::int64_t> RecurrenceDays::firstBetween(std::int64_t day, std::int64_t end) const
{
    const std::int64_t from = std::max(day, start_);
    switch (freq_) {
    case ICAL_DAILY_RECURRENCE: {
        const std::int64_t behind = (from - start_) % interval_;
        for (std::int64_t z = behind ? from + interval_ - behind : from; z <= end; z += interval_) {
            const Civil c = civilFromDays(z);
            if (dailyDay(z, c.month, c.day))
                return z;
        }
        return std::nullopt;
    }
    case ICAL_MONTHLY_RECURRENCE: {
        const Civil c = civilFromDays(from);
        const std::int64_t startIndex = std::int64_t(startYear_) * 12 + startMonth_ - 1;
        for (std::int64_t index = std::int64_t(c.year) * 12 + c.month - 1;; ++index) {
            const int year = int(index / 12);
            const int month = int(index % 12) + 1;
            if (daysFromCivil(year, month, 1) > end)
                return std::nullopt;
            // Months a monthly rule does not name are stepped over.
            if ((index - startIndex) % interval_ != 0 || (months_ && !(months_ & (1u << month))))
                continue;
            if (const auto z = firstOfMonth(year, month, from))
                return *z <= end ? z : std::nullopt;
        }
    }
    case ICAL_YEARLY_RECURRENCE:
        for (int year = civilFromDays(from).year;; ++year) {
            if (daysFromCivil(year, 1, 1) > end)
                return std::nullopt;
            if ((year - startYear_) % interval_ != 0)
                continue;
            if (const auto z = firstOfYear(year, from))
                return *z <= end ? z : std::nullopt;
        }
    default:
        return std::nullopt;
    }
}

long RecurrenceDays::periodsBetween(icalrecurrencetype_frequency freq, std::int64_t from, std::int64_t to)
{
    if (to <= from)
        return 1;
    const Civil a = civilFromDays(from);
    const Civil b = civilFromDays(to);
    switch (freq) {
    case ICAL_DAILY_RECURRENCE:
        return long(to - from);
    case ICAL_MONTHLY_RECURRENCE:
        return std::max(1L, long(b.year - a.year) * 12 + (b.month - a.month));
    default:
        return std::max(1L, long(b.year - a.year));
    }
}

} // namespace vorelo
