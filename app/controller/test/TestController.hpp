#pragma once
#include "app/controller/ReminderModel.hpp"
#include "app/controller/test/FakeBusyDetector.hpp"
#include "app/controller/test/RecordingBreakWindows.hpp"
#include "kit/IcuCalendar.hpp"
#include "platform/clock/test/ManualClock.hpp"
#include "platform/defaults/test/MemoryDefaults.hpp"
#include "platform/idle/test/FakeIdleTime.hpp"
#include "platform/loginitem/test/MemoryLoginItem.hpp"
#include "platform/notifications/test/RecordingNotificationCenter.hpp"
#include "platform/session/test/FakeSessionEvents.hpp"
#include "platform/widgetcenter/test/CountingWidgetCenter.hpp"

#include <functional>
#include <memory>

namespace vorelo::testing {

// The controller on a manual clock in New York, with a double for every service. What is stored in
// `standard` and the options below, set before model() first builds the controller, shape it.
class TestController {
public:
    explicit TestController(tamble::Date start) : clock(start)
    {
        info.emplace(std::string(tamble::WidgetSnapshot::appGroupInfoKey), std::string("group.test"));
    }
    // The controller's suite callback points back here.
    TestController(const TestController &) = delete;
    TestController &operator=(const TestController &) = delete;

    ReminderModel &model()
    {
        if (!model_)
            model_ = build();
        return *model_;
    }
    // For an owner that keeps the controller itself; the services it uses stay here, so this must
    // outlive it. The next model() builds a new controller on the same stored values.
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

    tamble::IcuCalendar calendar{"America/New_York", "en_US"};
    ManualClock clock;
    MemoryDefaults standard;
    tamble::InfoDictionary info;

    // What the notification centre answers, from the start-up status query on.
    NotificationAuthorization notificationsStatus = NotificationAuthorization::authorized;
    bool grantNotifications = true;

    // Makes a real notification center in place of the recording one (which is then left null).
    std::function<std::unique_ptr<NotificationCenter>()> makeNotificationCenter;

    // The doubles of the controller built last.
    RecordingBreakWindows *windows = nullptr;
    RecordingNotificationCenter *notifications = nullptr;
    MemoryLoginItem *loginItem = nullptr;
    FakeIdleTime *idle = nullptr;
    FakeBusyDetector *busy = nullptr;
    CountingWidgetCenter *widgets = nullptr;
    FakeSessionEvents *session = nullptr;
    // The group suite, once the controller has asked for one.
    QString groupName;
    MemoryDefaults *group = nullptr;

private:
    std::unique_ptr<ReminderModel> build()
    {
        ReminderModel::Services s;
        s.clock = &clock;
        s.calendar = &calendar;
        s.standard = &standard;
        s.bundleInfo = &info;
        s.makeGroupSuite = [this](const QString &name) -> std::unique_ptr<Defaults> {
            groupName = name;
            return hold(group);
        };
        s.idle = hold(idle);
        s.busy = hold(busy);
        if (makeNotificationCenter) {
            s.notificationCenter = makeNotificationCenter();
            notifications = nullptr;
        } else {
            s.notificationCenter = hold(notifications);
            notifications->status = notificationsStatus;
            notifications->grantOnRequest = grantNotifications;
        }
        s.windows = hold(windows);
        s.loginItem = hold(loginItem);
        s.widgetCenter = hold(widgets);
        s.sessionEvents = hold(session);
        s.startTimer = false;
        return std::make_unique<ReminderModel>(std::move(s));
    }

    // A fresh double for the controller, and a pointer to it for the test.
    template <typename T> std::unique_ptr<T> hold(T *&observer)
    {
        auto owned = std::make_unique<T>();
        observer = owned.get();
        return owned;
    }

    std::unique_ptr<ReminderModel> model_;
};

} // namespace vorelo::testing
