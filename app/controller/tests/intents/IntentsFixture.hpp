/*
 * Shared test fixtures for the intents tests. ModelFixture builds a ReminderModel over a manual
 * clock, a New York ICU calendar, in-memory defaults and recording break windows, with the timer
 * off, so time moves only when the test moves the clock. ManualSleeper queues each sleep and ends
 * them oldest first only when the test fires them.
 */
#pragma once
#include "app/controller/test/RecordingBreakWindows.hpp"
#include "app/controller/BusyDetector.hpp"
#include "app/controller/ReminderModel.hpp"
#include "app/controller/intents/Sleeper.hpp"
#include "kit/IcuCalendar.hpp"
#include "platform/clock/test/ManualClock.hpp"
#include "platform/defaults/test/MemoryDefaults.hpp"
#include "platform/idle/IdleTime.hpp"
#include "platform/loginitem/LoginItem.hpp"
#include "platform/session/SessionEvents.hpp"
#include "platform/widgetcenter/WidgetCenter.hpp"

#include <deque>
#include <memory>
#include <vector>

namespace vorelo::testing {

// A live controller on a manual clock, in New York, with in-memory defaults.
struct ModelFixture {
    ModelFixture()
    {
        ReminderModel::Services services;
        services.clock = &clock;
        services.calendar = &calendar;
        services.standard = &standard;
        services.bundleInfo = &info;
        // Each call makes a new, empty store.
        services.makeGroupSuite = [](const QString &) { return std::make_unique<MemoryDefaults>(); };
        auto recording = std::make_unique<RecordingBreakWindows>();
        // The raw pointer is taken before the move; the model owns the windows.
        windows = recording.get();
        services.windows = std::move(recording);
        // No timer, so nothing ticks unless the test calls the model.
        services.startTimer = false;
        model = std::make_unique<ReminderModel>(std::move(services));
    }

    // Counts for the day holding the model's current time, in the fixture's calendar.
    qint64 breaksToday() const { return model->stats().day(model->now(), calendar).breaks; }
    qint64 eyeBreaksToday() const { return model->stats().day(model->now(), calendar).eyeBreaks; }

    // 2024-03-12 10:00 in New York.
    ManualClock clock{tamble::Date::fromUnix(1710252000)};
    tamble::IcuCalendar calendar{"America/New_York", "en_US"};
    MemoryDefaults standard;
    tamble::InfoDictionary info{{"TambleAppGroup", std::string("group.test")}};
    RecordingBreakWindows *windows = nullptr;
    // Declared last, so the model is destroyed before the clock, calendar and defaults it points
    // to.
    std::unique_ptr<ReminderModel> model;
};

// A sleeper whose time moves only when the test fires it.
class ManualSleeper final : public Sleeper {
public:
    void sleep(std::chrono::milliseconds duration, std::function<void(bool)> done) override
    {
        // sleeps keeps every duration ever asked for, while pending holds only the sleeps not yet
        // ended.
        sleeps.push_back(duration);
        pending.push_back({duration, std::move(done)});
    }
    // Ends the oldest sleep; false when none is pending.
    bool fireNext(bool finished = true)
    {
        if (pending.empty())
            return false;
        // The sleep is removed before done runs, so done can queue a new sleep.
        auto next = std::move(pending.front());
        pending.pop_front();
        // A cancelled sleep (finished false) does not advance elapsed.
        if (finished)
            elapsed += next.duration;
        next.done(finished);
        return true;
    }
    void runUntilIdle()
    {
        // Also ends any sleeps that the callbacks queue, and stops only once none is pending.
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
