#include "kit/BreakRoutines.hpp"
#include "kit/IcuCalendar.hpp"
#include "kit/ReminderSettings.hpp"
#include "kit/Stats.hpp"
#include "platform/notifications/tests/FakeNotificationServer.hpp"
#include "tests/e2e/Desktop.hpp"
#include "tests/support/WaitFor.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDateTime>
#include <QElapsedTimer>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace vorelo::testing {
namespace {

const QString appId = QStringLiteral("app.vorelo.Vorelo");

QByteArray settingsJson(const std::function<void(tamble::ReminderSettings &)> &change)
{
    tamble::ReminderSettings s;
    change(s);
    return QByteArray::fromStdString(s.toJson());
}

std::int64_t breaksToday(const Desktop &desktop)
{
    const auto data = desktop.storedData("stats.v1");
    if (!data)
        return -1;
    const auto stats = tamble::Stats::fromJson(data->toStdString());
    if (!stats)
        return -1;
    const auto calendar = tamble::IcuCalendar::current();
    const double now = double(QDateTime::currentSecsSinceEpoch());
    return stats->day(tamble::Date::fromUnix(now), calendar).breaks;
}

bool ownsName(const QString &name)
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(name).value();
}

class VoreloEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!VirtualDisplay::available() || !haveProgram("trayer") || !haveProgram("dbus-daemon"))
            GTEST_SKIP() << "needs Xvfb, trayer and dbus-daemon";
        desktop = std::make_unique<Desktop>();
        notifications = std::make_unique<FakeNotificationServer>(QString::fromStdString(desktop->sessionBus()));
        ASSERT_TRUE(notifications->registered);
    }
    void TearDown() override
    {
        app.reset();
        notifications.reset();
        desktop.reset();
    }

    std::unique_ptr<Desktop> desktop;
    std::unique_ptr<FakeNotificationServer> notifications;
    std::unique_ptr<Subprocess> app;
};

TEST_F(VoreloEndToEnd, ReminderArrivesAfterItsIntervalAndItsActionCountsABreak)
{
    desktop->storeDefaults({{"settings", settingsJson([](auto &s) { s.intervalMinutes = 1; })}}, true);
    QElapsedTimer since;
    since.start();
    app = desktop->launch();

    ASSERT_TRUE(waitFor([&] { return !notifications->notified.isEmpty(); }, 150'000)) << "no reminder arrived";
    const double seconds = since.elapsed() / 1000.0;
    EXPECT_GE(seconds, 55);
    EXPECT_LE(seconds, 120);
    const auto reminder = notifications->notified.first();
    EXPECT_TRUE(reminder.actions.contains(QStringLiteral("stoodUp")));
    EXPECT_EQ(breaksToday(*desktop), 0) << "the reminder itself is not a break";

    notifications->emitSignal(QStringLiteral("ActionInvoked"), {reminder.id, QStringLiteral("stoodUp")});
    EXPECT_TRUE(waitFor([&] { return breaksToday(*desktop) == 1; }, 20'000)) << "the break was not stored";
}

TEST_F(VoreloEndToEnd, SecondLaunchOpensThePanelAndSigtermSavesTheStatistics)
{
    desktop->storeDefaults({}, true);
    app = desktop->launch();
    ASSERT_TRUE(waitFor([] { return ownsName(appId); }, 60'000)) << "vorelo did not claim its name";
    EXPECT_FALSE(desktop->windowTitled(QStringLiteral("Vorelo")));

    Subprocess second({desktop->vorelo().string()});
    ASSERT_TRUE(waitFor([&] { return !second.running(); }, 60'000)) << "the second vorelo kept running";
    EXPECT_EQ(second.stop(), 0);
    ASSERT_TRUE(waitFor([&] { return desktop->windowTitled(QStringLiteral("Vorelo")); }, 20'000)) << "no panel";
    waitFor([] { return false; }, 1000); // let it paint
    desktop->screenshot("panel");
    EXPECT_TRUE(app->running());

    // A guided break's window carries its routine's title and nothing appended to it.
    Subprocess startBreak({desktop->vorelo().string(), "--action", "start-break"});
    ASSERT_TRUE(waitFor([&] { return !startBreak.running(); }, 60'000)) << "the action did not return";
    EXPECT_EQ(startBreak.stop(), 0);
    const QString routine = QString::fromStdString(tamble::BreakRoutines::next(std::nullopt).title);
    EXPECT_TRUE(waitFor([&] { return desktop->windowTitled(routine); }, 20'000)) << routine.toStdString();
    waitFor([] { return false; }, 500); // let it paint
    desktop->screenshot("guided-break");

    // Nothing forces a save before 30 ticks; the orderly end does.
    EXPECT_FALSE(desktop->storedData("stats.v1"));
    const int status = app->stop(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_TRUE(desktop->storedData("stats.v1"));
}

TEST_F(VoreloEndToEnd, IgnoredReminderEscalatesToAFullScreenBreak)
{
    desktop->storeDefaults({{"settings", settingsJson([](auto &s) {
                                 s.intervalMinutes = 1;
                                 s.escalate = true;
                                 s.escalateAfter = 1;
                             })}},
                           true);
    app = desktop->launch();
    ASSERT_TRUE(waitFor([&] { return !notifications->notified.isEmpty(); }, 150'000)) << "no reminder arrived";
    EXPECT_FALSE(desktop->screenCovered());
    ASSERT_TRUE(waitFor([&] { return desktop->screenCovered(); }, 150'000)) << "no break overlay";
    EXPECT_EQ(notifications->notified.size(), 1) << "an escalated reminder is not a notification";
    waitFor([] { return false; }, 1500); // the overlay fades in
    desktop->screenshot("overlay");
}

} // namespace
} // namespace vorelo::testing
