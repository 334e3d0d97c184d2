/*
 * Reads the system wall clock and returns it as a Date built from Unix seconds.
 */
#include "platform/clock/Clock.hpp"

#include <chrono>

namespace vorelo {

tamble::Date SystemClock::now() const
{
    using namespace std::chrono;
    // A double duration keeps the fraction of a second that whole seconds would drop.
    const auto since = duration_cast<duration<double>>(system_clock::now().time_since_epoch());
    return tamble::Date::fromUnix(since.count());
}

} // namespace vorelo
