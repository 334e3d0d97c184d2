#pragma once
#include "app/controller/test/TestController.hpp"
#include "platform/texts/Texts.hpp"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <memory>

namespace vorelo::testing {

// 2025-03-10 10:00 in New York, a Monday.
inline constexpr double mondayTenAm = 763308000;

// The controller with every service replaced by a double. Store values in `standard` before make().
class ModelFixture : public ::testing::Test {
protected:
    ModelFixture() { setTextLocale(TextLocale{}); }

    // Builds a new controller on what is stored; the fixture owns it, so a test can end it early.
    ReminderModel &make()
    {
        model = controller.takeModel();
        QCoreApplication::processEvents(); // the start-up notification-status task
        return *model;
    }

    // Advances the clock by seconds and runs that many ticks, one a second.
    void runFor(int seconds)
    {
        for (int i = 0; i < seconds; ++i) {
            clock.advance(1);
            model->tick();
        }
    }
    // No input for that long, then the user is back: the first tick after counts an idle break
    // when it reached the threshold.
    void awayFromTheKeyboard(double seconds)
    {
        clock.advance(seconds);
        idle->seconds = seconds;
        model->tick();
        idle->seconds = 0;
        runFor(1);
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

    TestController controller{tamble::Date(mondayTenAm)};
    // The controller's parts and options under the fixture's own names.
    tamble::IcuCalendar &calendar = controller.calendar;
    ManualClock &clock = controller.clock;
    MemoryDefaults &standard = controller.standard;
    tamble::InfoDictionary &info = controller.info;
    QString &groupName = controller.groupName;
    MemoryDefaults *&group = controller.group;
    FakeIdleTime *&idle = controller.idle;
    FakeBusyDetector *&busy = controller.busy;
    RecordingNotificationCenter *&notifications = controller.notifications;
    RecordingBreakWindows *&windows = controller.windows;
    MemoryLoginItem *&loginItem = controller.loginItem;
    CountingWidgetCenter *&widgets = controller.widgets;
    FakeSessionEvents *&session = controller.session;
    NotificationAuthorization &notificationsStatus = controller.notificationsStatus;
    bool &grantNotifications = controller.grantNotifications;
    std::unique_ptr<ReminderModel> model;
};

} // namespace vorelo::testing
