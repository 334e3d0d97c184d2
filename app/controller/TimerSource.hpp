#pragma once
#include <chrono>
#include <functional>
#include <memory>

namespace vorelo {

// A running timer; destroying the handle stops it.
class TimerHandle {
public:
    virtual ~TimerHandle() = default;
};

// Where the windows get their timers from: Qt timers in the application, a hand-driven source in
// tests so that countdowns and time-outs run without waiting.
class TimerSource {
public:
    virtual ~TimerSource() = default;
    // Calls fire every interval until the handle goes away.
    virtual std::unique_ptr<TimerHandle> repeating(std::chrono::milliseconds interval, std::function<void()> fire) = 0;
    // Calls fire once after interval unless the handle goes away first.
    virtual std::unique_ptr<TimerHandle> once(std::chrono::milliseconds interval, std::function<void()> fire) = 0;
};

} // namespace vorelo
