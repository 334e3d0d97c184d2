#pragma once
#include "kit/Date.hpp"

namespace vorelo {

// The time source of the controller; tests advance a manual clock instead of waiting.
class Clock {
public:
    virtual ~Clock() = default;
    virtual tamble::Date now() const = 0;
};

// The wall clock.
class SystemClock final : public Clock {
public:
    tamble::Date now() const override;
};

} // namespace vorelo
