#pragma once
#include "platform/clock/Clock.hpp"

namespace vorelo {

// A clock that moves only when the test says so.
class ManualClock final : public Clock {
public:
    explicit ManualClock(tamble::Date start = tamble::Date(0)) : current(start) {}
    tamble::Date now() const override { return current; }
    void advance(double seconds) { current = current + seconds; }
    void set(tamble::Date date) { current = date; }

    tamble::Date current;
};

} // namespace vorelo
