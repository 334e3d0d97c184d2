#pragma once
#include <libical/ical.h>

#include <cstddef>

namespace vorelo {

// The number of values in one BY part of a libical rule.
template <size_t N> size_t byCount(const short (&values)[N])
{
    size_t n = 0;
    while (n < N && values[n] != ICAL_RECURRENCE_ARRAY_MAX)
        ++n;
    return n;
}

inline bool hasByParts(const icalrecurrencetype &r)
{
    return byCount(r.by_second) || byCount(r.by_minute) || byCount(r.by_hour) || byCount(r.by_day) ||
           byCount(r.by_month_day) || byCount(r.by_year_day) || byCount(r.by_week_no) || byCount(r.by_month) ||
           byCount(r.by_set_pos);
}

} // namespace vorelo
