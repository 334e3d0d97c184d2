#pragma once
#include "platform/clock/Clock.hpp"

namespace vorelo {

// A clock that moves only when the test says so; with `creep`, also by that many seconds at every
// reading, as a real clock moves between two readings.
class ManualClock final : public Clock {
public:
    explicit ManualClock(tamble::Date start = tamble::Date(0)) : current(start) {}
    tamble::Date now() const override
    {
        current = current + creep;
        return current;
    }
    void advance(double seconds) { current = current + seconds; }
    void set(tamble::Date date) { current = date; }

    mutable tamble::Date current;
    double creep = 0;
};

} // namespace vorelo
