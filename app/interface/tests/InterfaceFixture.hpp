#pragma once
#include "app/controller/test/RecordingBreakWindows.hpp"
#include "app/controller/BusyDetector.hpp"
#include "app/controller/ReminderModel.hpp"
#include "kit/IcuCalendar.hpp"
#include "platform/clock/test/ManualClock.hpp"
#include "platform/defaults/test/MemoryDefaults.hpp"
#include "platform/idle/IdleTime.hpp"
#include "platform/loginitem/test/MemoryLoginItem.hpp"
#include "platform/notifications/test/RecordingNotificationCenter.hpp"
#include "platform/session/SessionEvents.hpp"
#include "platform/widgetcenter/WidgetCenter.hpp"

#include <memory>

namespace vorelo::testing {

// The user is always busy, for the same reason.
class AlwaysBusy final : public BusyDetector {
public:
    explicit AlwaysBusy(QString reason) : reason_(std::move(reason)) {}
    std::optional<QString> busyReason(const tamble::ReminderSettings &, tamble::Date) override { return reason_; }

private:
    QString reason_;
};

// A controller on a manual clock in New York (Tuesday 2024-03-12 10:00), with in-memory services.
// Settings written to `standard` before model() is first called are the stored ones.
struct InterfaceFixture {
    ReminderModel &model()
    {
        if (!model_) {
            ReminderModel::Services services;
            services.clock = &clock;
            services.calendar = &calendar;
            services.standard = &standard;
            services.bundleInfo = &info;
            services.makeGroupSuite = [](const QString &) { return std::make_unique<MemoryDefaults>(); };
            auto recording = std::make_unique<RecordingBreakWindows>();
            windows = recording.get();
            services.windows = std::move(recording);
            services.busy = std::move(busy);
            auto center = std::make_unique<RecordingNotificationCenter>();
            notifications = center.get();
            services.notificationCenter = std::move(center);
            auto item = std::make_unique<MemoryLoginItem>();
            loginItem = item.get();
            services.loginItem = std::move(item);
            services.startTimer = false;
            model_ = std::make_unique<ReminderModel>(std::move(services));
        }
        return *model_;
    }

    // For an owner that keeps the controller itself; the fixture's services stay with the fixture.
    std::unique_ptr<ReminderModel> takeModel()
    {
        model();
        return std::move(model_);
    }

    void storeSettings(const tamble::ReminderSettings &settings)
    {
        standard.set(QString::fromLatin1(ReminderModel::settingsKey), QByteArray::fromStdString(settings.toJson()));
    }
    // Moves the clock on and runs one tick.
    void tickAfter(double seconds)
    {
        clock.advance(seconds);
        model().tick();
    }
    tamble::DayStats today() { return model().stats().day(model().now(), calendar); }

    ManualClock clock{tamble::Date::fromUnix(1710252000)};
    tamble::IcuCalendar calendar{"America/New_York", "en_US"};
    MemoryDefaults standard;
    tamble::InfoDictionary info{{"TambleAppGroup", std::string("group.test")}};
    // Set when model() first builds the controller.
    RecordingBreakWindows *windows = nullptr;
    RecordingNotificationCenter *notifications = nullptr;
    MemoryLoginItem *loginItem = nullptr;
    // Set before the first model() call to replace the detector that is never busy.
    std::unique_ptr<BusyDetector> busy;

private:
    std::unique_ptr<ReminderModel> model_;
};

} // namespace vorelo::testing
