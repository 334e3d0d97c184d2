#pragma once
#include "app/controller/TimerSource.hpp"

namespace vorelo {

// Precise QTimers on the current thread's event loop.
class QtTimerSource final : public TimerSource {
public:
    std::unique_ptr<TimerHandle> repeating(std::chrono::milliseconds interval, std::function<void()> fire) override;
    std::unique_ptr<TimerHandle> once(std::chrono::milliseconds interval, std::function<void()> fire) override;
};

} // namespace vorelo
