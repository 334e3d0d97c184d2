#pragma once
#include "app/controller/BusyDetector.hpp"
#include "app/controller/ReminderModel.hpp"
#include "app/controller/test/RecordingBreakWindows.hpp"
#include "kit/IcuCalendar.hpp"
#include "platform/clock/test/ManualClock.hpp"
#include "platform/defaults/test/MemoryDefaults.hpp"
#include "platform/idle/test/FakeIdleTime.hpp"
#include "platform/loginitem/test/MemoryLoginItem.hpp"
#include "platform/notifications/test/RecordingNotificationCenter.hpp"
#include "platform/session/test/FakeSessionEvents.hpp"
#include "platform/texts/Texts.hpp"
#include "platform/widgetcenter/test/CountingWidgetCenter.hpp"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

namespace vorelo::testing {

// A busy detector whose answer the test sets; counts the questions.
class FakeBusyDetector final : public BusyDetector {
public:
    std::optional<QString> busyReason(const tamble::ReminderSettings &, tamble::Date) override
    {
        ++questions;
        return reason;
    }
    void requestCalendarAccess(std::function<void(bool)> done) override
    {
        ++accessRequests;
        done(grantAccess);
    }
    bool hasFullCalendarAccess() const override { return fullAccess; }

    std::optional<QString> reason;
    int questions = 0;
    int accessRequests = 0;
    bool grantAccess = false;
    bool fullAccess = false;
};

// 2025-03-10 10:00 in New York, a Monday.
inline constexpr double mondayTenAm = 763308000;

// The controller with every service replaced by a double. Store values in `standard` before make().
class ModelFixture : public ::testing::Test {
protected:
    ModelFixture() : calendar("America/New_York", "en_US"), clock(tamble::Date(mondayTenAm))
    {
        info.emplace(std::string(tamble::WidgetSnapshot::appGroupInfoKey), std::string("group.test"));
        setTextLocale(TextLocale{});
    }

    ReminderModel &make()
    {
        ReminderModel::Services s;
        s.clock = &clock;
        s.calendar = &calendar;
        s.standard = &standard;
        s.bundleInfo = &info;
        s.makeGroupSuite = [this](const QString &name) -> std::unique_ptr<Defaults> {
            groupName = name;
            auto suite = std::make_unique<MemoryDefaults>();
            group = suite.get();
            return suite;
        };
        s.idle = hold(idle);
        s.busy = hold(busy);
        s.notificationCenter = hold(notifications);
        notifications->status = notificationsStatus;
        notifications->grantOnRequest = grantNotifications;
        s.windows = hold(windows);
        s.loginItem = hold(loginItem);
        s.widgetCenter = hold(widgets);
        s.sessionEvents = hold(session);
        s.startTimer = false;
        model = std::make_unique<ReminderModel>(std::move(s));
        QCoreApplication::processEvents(); // the start-up notification-status task
        return *model;
    }

    // Gives the controller a fresh double and keeps a pointer to it for the test.
    template <typename T> std::unique_ptr<T> hold(T *&observer)
    {
        auto owned = std::make_unique<T>();
        observer = owned.get();
        return owned;
    }

    // Advances the clock by seconds and runs that many ticks, one a second.
    void runFor(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            clock.advance(1);
            model->tick();
        }
    }
    // Jumps to the engine's next stand reminder and runs that tick.
    void tickAtNextDue()
    {
        clock.set(*model->engine().nextDue);
        model->tick();
    }
    tamble::DayStats today() const { return model->stats().day(clock.now(), calendar); }
    std::optional<tamble::WidgetSnapshot> storedSnapshot() const
    {
        const auto data = group->data(QString::fromLatin1(tamble::WidgetSnapshot::key.data(), tamble::WidgetSnapshot::key.size()));
        return data ? tamble::WidgetSnapshot::fromJson(data->toStdString()) : std::nullopt;
    }

    tamble::IcuCalendar calendar;
    ManualClock clock;
    MemoryDefaults standard;
    tamble::InfoDictionary info;
    QString groupName;
    MemoryDefaults *group = nullptr;
    FakeIdleTime *idle = nullptr;
    FakeBusyDetector *busy = nullptr;
    RecordingNotificationCenter *notifications = nullptr;
    RecordingBreakWindows *windows = nullptr;
    MemoryLoginItem *loginItem = nullptr;
    CountingWidgetCenter *widgets = nullptr;
    FakeSessionEvents *session = nullptr;
    NotificationAuthorization notificationsStatus = NotificationAuthorization::authorized;
    bool grantNotifications = true;
    std::unique_ptr<ReminderModel> model;
};

} // namespace vorelo::testing
