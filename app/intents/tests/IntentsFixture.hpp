#pragma once
#include "app/controller/test/TestController.hpp"
#include "app/intents/Sleeper.hpp"

#include <deque>
#include <memory>
#include <vector>

namespace vorelo::testing {

// The controller on doubles, built at once at 2024-03-12 10:00 in New York.
struct ModelFixture {
    qint64 breaksToday() const { return model->stats().day(model->now(), controller.calendar).breaks; }
    qint64 eyeBreaksToday() const { return model->stats().day(model->now(), controller.calendar).eyeBreaks; }

    TestController controller{tamble::Date::fromUnix(1710252000)};
    ManualClock &clock = controller.clock;
    MemoryDefaults &standard = controller.standard;
    // Owned here, so a test can end the controller while the services stay.
    std::unique_ptr<ReminderModel> model = controller.takeModel();
    RecordingBreakWindows *windows = controller.windows;
};

// A sleeper whose time moves only when the test fires it.
class ManualSleeper final : public Sleeper {
public:
    void sleep(std::chrono::milliseconds duration, std::function<void(bool)> done) override
    {
        sleeps.push_back(duration);
        pending.push_back({duration, std::move(done)});
    }
    // Ends the oldest sleep; false when none is pending.
    bool fireNext(bool finished = true)
    {
        if (pending.empty())
            return false;
        auto next = std::move(pending.front());
        pending.pop_front();
        if (finished)
            elapsed += next.duration;
        next.done(finished);
        return true;
    }
    void runUntilIdle()
    {
        while (fireNext()) {
        }
    }

    struct Pending {
        std::chrono::milliseconds duration;
        std::function<void(bool)> done;
    };
    std::deque<Pending> pending;
    std::vector<std::chrono::milliseconds> sleeps;
    std::chrono::milliseconds elapsed{0};
};

} // namespace vorelo::testing
