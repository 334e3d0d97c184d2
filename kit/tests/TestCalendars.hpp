#pragma once
// Calendars for the kit's tests: real ICU calendars in fixed zones, a helper that names an instant
// by its wall-clock time, and a calendar that can withhold the hour, weekday or day arithmetic.
#include "kit/IcuCalendar.hpp"

#include <unicode/gregocal.h>
#include <unicode/timezone.h>

#include <cmath>
#include <memory>
#include <stdexcept>

namespace vorelo::testing {

inline const char *const newYork = "America/New_York";

// The instant that shows as y-m-d h:mi:s on a wall clock in zone (the first one when repeated).
inline tamble::Date wallClock(const char *zone, int y, int m, int d, int h = 0, int mi = 0, int s = 0)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar cal(icu::TimeZone::createTimeZone(zone), status);
    cal.setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    cal.clear();
    cal.set(y, m - 1, d, h, mi, s);
    const UDate ms = cal.getTime(status);
    if (U_FAILURE(status))
        throw std::runtime_error("bad wall-clock time");
    return tamble::Date::fromUnix(ms / 1000.0);
}

inline tamble::Date ny(int y, int m, int d, int h = 0, int mi = 0, int s = 0) { return wallClock(newYork, y, m, d, h, mi, s); }

// An ICU calendar in New York that can pretend not to know some components.
class PartialCalendar final : public tamble::Calendar {
public:
    bool hasHour = true;
    bool hasWeekday = true;
    bool hasDayArithmetic = true;

    std::optional<int> year(tamble::Date d) const override { return real.year(d); }
    std::optional<int> month(tamble::Date d) const override { return real.month(d); }
    std::optional<int> day(tamble::Date d) const override { return real.day(d); }
    std::optional<int> hour(tamble::Date d) const override { return hasHour ? real.hour(d) : std::nullopt; }
    std::optional<int> weekday(tamble::Date d) const override { return hasWeekday ? real.weekday(d) : std::nullopt; }
    tamble::Date startOfDay(tamble::Date d) const override { return real.startOfDay(d); }
    std::optional<tamble::Date> addingDays(std::int64_t n, tamble::Date d) const override
    {
        return hasDayArithmetic ? real.addingDays(n, d) : std::nullopt;
    }
    bool isSameDay(tamble::Date a, tamble::Date b) const override { return real.isSameDay(a, b); }
    std::optional<tamble::Date> startOfWeek(tamble::Date d) const override { return real.startOfWeek(d); }
    std::optional<tamble::Date> dateAtHour(tamble::Date d, int h) const override { return real.dateAtHour(d, h); }

private:
    tamble::IcuCalendar real{newYork, "en_US"};
};

} // namespace vorelo::testing
