#pragma once
#include "kit/Date.hpp"

#include <cstdint>
#include <optional>

namespace tamble {

// The user's calendar as the kit needs it. Every component may be unavailable; callers say what
// an unavailable component means for them.
class Calendar {
public:
    virtual ~Calendar() = default;

    virtual std::optional<int> year(Date date) const = 0;
    virtual std::optional<int> month(Date date) const = 0;   // 1-12
    virtual std::optional<int> day(Date date) const = 0;     // day of month, 1-31
    virtual std::optional<int> hour(Date date) const = 0;    // 0-23
    virtual std::optional<int> weekday(Date date) const = 0; // 1 = Sunday ... 7 = Saturday

    // The first instant of the calendar day that holds date.
    virtual Date startOfDay(Date date) const = 0;
    // date moved by a whole number of calendar days (not 24-hour steps); none when unavailable.
    virtual std::optional<Date> addingDays(std::int64_t days, Date date) const = 0;
    // Whether a and b fall on the same calendar day.
    virtual bool isSameDay(Date a, Date b) const = 0;
    // The first instant of the week-of-year interval that holds date.
    virtual std::optional<Date> startOfWeek(Date date) const = 0;
    // hour:00:00 on the calendar day that holds day. A time skipped by a daylight-saving change gives
    // the next existing time; a repeated time gives its first occurrence. None when unavailable.
    virtual std::optional<Date> dateAtHour(Date day, int hour) const = 0;
};

} // namespace tamble
