/*
 * A TimerSource for tests whose timers fire only when the test calls advance(). repeating() and
 * once() both go through add(), which stores a shared Timer due at the current time plus its
 * interval and returns a Handle sharing it. Destroying a handle only marks its timer dead. prune()
 * drops dead timers before each search and before each count. advance() repeatedly takes the
 * earliest timer due by the end time, moves the clock to it, reschedules or retires it, and then
 * runs its callback, so callbacks may add or cancel timers while time moves on.
 */
#pragma once
#include "app/controller/TimerSource.hpp"

#include <algorithm>
#include <memory>
#include <vector>

namespace vorelo::testing {

// Timers that fire only when the test advances time.
class ManualTimerSource final : public TimerSource {
public:
    std::unique_ptr<TimerHandle> repeating(std::chrono::milliseconds interval, std::function<void()> fire) override
    {
        return add(interval, true, std::move(fire));
    }
    std::unique_ptr<TimerHandle> once(std::chrono::milliseconds interval, std::function<void()> fire) override
    {
        return add(interval, false, std::move(fire));
    }

    // Fires every timer that falls due, in time order, as time moves on by `by`.
    void advance(std::chrono::milliseconds by)
    {
        // The end time is fixed up front, so a timer added by a callback and due by then still
        // fires in this same call. For example, a repeating 1000 ms timer and advance(2500) fire
        // it at 1000 and 2000, and leave the clock at 2500 with the timer next due at 3000.
        const auto end = now_ + by;
        while (true) {
            prune();
            // min_element returns the first of equal due times, and push_back and erase_if keep
            // insertion order, so timers due together fire in the order they were made.
            auto next = std::min_element(timers_.begin(), timers_.end(),
                                         [](const auto &a, const auto &b) { return a->due < b->due; });
            if (next == timers_.end() || (*next)->due > end)
                break;
            // Holding a shared_ptr keeps the Timer alive even if its callback destroys the handle
            // and a later prune drops it from the vector.
            const std::shared_ptr<Timer> timer = *next;
            // The clock stands at the timer's own due time while it fires, so timers made inside
            // the callback count from that moment.
            now_ = timer->due;
            // A repeating timer is moved on before it fires, and a one-shot is retired before it
            // fires, so a callback that advances time again does not fire the same due time twice.
            if (timer->repeat)
                timer->due += timer->interval;
            else
                timer->live = false;
            auto fire = timer->fire;
            fire();
        }
        // The clock ends exactly at the end time even when no timer was due.
        now_ = end;
    }
    void advanceSeconds(int seconds) { advance(std::chrono::seconds(seconds)); }

    int liveTimers()
    {
        prune();
        return static_cast<int>(timers_.size());
    }

private:
    struct Timer {
        std::chrono::milliseconds due;
        std::chrono::milliseconds interval;
        bool repeat;
        std::function<void()> fire;
        bool live = true;
    };
    class Handle final : public TimerHandle {
    public:
        explicit Handle(std::shared_ptr<Timer> t) : timer(std::move(t)) {}
        // Only marks the timer dead; it stays in the vector until the next prune().
        ~Handle() override { timer->live = false; }
        std::shared_ptr<Timer> timer;
    };

    std::unique_ptr<TimerHandle> add(std::chrono::milliseconds interval, bool repeat, std::function<void()> fire)
    {
        auto timer = std::make_shared<Timer>(Timer{now_ + interval, interval, repeat, std::move(fire)});
        timers_.push_back(timer);
        return std::make_unique<Handle>(timer);
    }
    void prune()
    {
        std::erase_if(timers_, [](const auto &t) { return !t->live; });
    }

    std::chrono::milliseconds now_{0};
    std::vector<std::shared_ptr<Timer>> timers_;
};

} // namespace vorelo::testing
