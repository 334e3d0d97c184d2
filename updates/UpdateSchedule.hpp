#pragma once
#include <optional>

namespace vorelo::updates {

// Automatic checks: the first shortly after start, unless the last one is less than a day old,
// then one a day. Times are wall-clock seconds.
namespace schedule {
inline constexpr double checkInterval = 86400;
// Long timers miss time spent asleep, so a due check is looked for at least this often.
inline constexpr double longestWait = 3600;

// Seconds from now until the next automatic check. A last check "in the future" (the clock was
// set back) counts as one made now.
inline double secondsUntilCheck(double now, double startedAt, double firstDelay, std::optional<double> lastCheck)
{
    double due = startedAt + firstDelay;
    if (lastCheck) {
        const double last = *lastCheck < now ? *lastCheck : now;
        due = due > last + checkInterval ? due : last + checkInterval;
    }
    return due > now ? due - now : 0;
}
} // namespace schedule

} // namespace vorelo::updates
