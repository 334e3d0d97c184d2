#include "kit/BreakRoutines.hpp"
#include "kit/IcuCalendar.hpp"
#include "kit/ReminderSettings.hpp"
#include "kit/Stats.hpp"
#include "kit/WidgetSnapshot.hpp"
#include "platform/notifications/tests/FakeNotificationServer.hpp"
#include "tests/e2e/Desktop.hpp"
#include "tests/support/Contrast.hpp"
#include "tests/support/WaitFor.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDateTime>
#include <QElapsedTimer>
#include <chrono>
#include <cmath>
#include <filesystem>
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

std::optional<tamble::WidgetSnapshot::Status> snapshotStatus(const Desktop &desktop)
{
    const auto data = desktop.storedGroupData(tamble::WidgetSnapshot::key.data());
    const auto snapshot = data ? tamble::WidgetSnapshot::fromJson(data->toStdString()) : std::nullopt;
    return snapshot ? std::optional(snapshot->status) : std::nullopt;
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
    QElapsedTimer sinceLaunch;
    sinceLaunch.start();
    app = desktop->launch();
    // Starting takes a while on a busy machine: the interval is measured from when Vorelo is up.
    ASSERT_TRUE(waitFor([] { return ownsName(appId); }, 60'000)) << "vorelo did not claim its name";
    QElapsedTimer sinceUp;
    sinceUp.start();

    ASSERT_TRUE(waitFor([&] { return !notifications->notified.isEmpty(); }, 150'000)) << "no reminder arrived";
    EXPECT_GE(sinceLaunch.elapsed() / 1000.0, 55);
    EXPECT_LE(sinceUp.elapsed() / 1000.0, 90);
    const auto reminder = notifications->notified.first();
    EXPECT_TRUE(reminder.actions.contains(QStringLiteral("stoodUp")));
    EXPECT_EQ(breaksToday(*desktop), 0) << "the reminder itself is not a break";

    notifications->emitSignal(QStringLiteral("ActionInvoked"), {reminder.id, QStringLiteral("stoodUp")});
    EXPECT_TRUE(waitFor([&] { return breaksToday(*desktop) == 1; }, 20'000)) << "the break was not stored";
}

TEST_F(VoreloEndToEnd, SecondLaunchOpensThePanelAndSigtermSavesTheStatistics)
{
    // A day long past the days kept: dropped at start, and from the file at the next save.
    const QByteArray oldDay = "2001-01-02";
    desktop->storeDefaults({{"stats.v1", R"({"days": {")" + oldDay + R"(": {"breaks": 3}}})"}}, true);
    const auto keepsOldDay = [&] {
        const auto stored = desktop->storedData("stats.v1");
        return stored && stored->contains(oldDay);
    };
    QElapsedTimer sinceLaunch;
    sinceLaunch.start();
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
    // (On a machine slow enough to pass 30 ticks by now, the tick's save came first.)
    if (sinceLaunch.elapsed() < 25'000) {
        EXPECT_TRUE(keepsOldDay());
    }
    ASSERT_EQ(snapshotStatus(*desktop), tamble::WidgetSnapshot::Status::counting);
    const int status = app->stop(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_FALSE(keepsOldDay());
    // The widget no longer counts down to a reminder that will not come.
    EXPECT_EQ(snapshotStatus(*desktop), tamble::WidgetSnapshot::Status::off);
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

// The tray icon in an XEmbed tray, which shows no text: the countdown's minutes inside a ring, drawn
// for the tray's slot and in a colour that stands out on the panel.
struct PanelCase {
    const char *name;
    const char *tint;
};

class TrayEndToEnd : public ::testing::TestWithParam<PanelCase> {};

// Pixels that stand out from the panel (contrast 3:1 or more) inside area.
QRect inkBox(const QImage &shot, const QRect &area, const QColor &panel)
{
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (contrast(shot.pixelColor(x, y), panel) >= 3)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST_P(TrayEndToEnd, TheCountdownIsLegibleInTheTraySlot)
{
    const PanelCase &c = GetParam();
    if (!VirtualDisplay::available() || !haveProgram("trayer") || !haveProgram("dbus-daemon"))
        GTEST_SKIP() << "needs Xvfb, trayer and dbus-daemon";
    Desktop desktop(c.tint);
    desktop.storeDefaults({{"settings", settingsJson([](auto &s) {
                               s.menuBarDisplay = tamble::ReminderSettings::MenuBarDisplay::countdown;
                               s.intervalMinutes = 45;
                           })}},
                          true);
    auto app = desktop.launch();
    std::optional<Desktop::TrayIcon> icon;
    ASSERT_TRUE(waitFor([&] { return (icon = desktop.trayIcon()).has_value(); }, 60'000)) << "no icon in the tray";

    const QColor panel(QString::fromLatin1(c.tint).replace(QStringLiteral("0x"), QStringLiteral("#")));
    QImage shot;
    // Mostly the panel shows around the glyph: drawn in a colour for this panel, not on a disc of
    // its own as for panels of unknown colour (the first frame, before the panel is looked at).
    const auto panelShare = [&] {
        int near = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                near += contrast(shot.pixelColor(x, y), panel) < 1.2 ? 1 : 0;
        return double(near) / (shot.width() * shot.height());
    };
    int side = 0;
    // The tray lays its icons out again as they come, so the icon is looked up each time.
    const bool legible = waitFor(
        [&] {
            icon = desktop.trayIcon();
            if (!icon)
                return false;
            shot = desktop.grab(icon->window);
            side = std::min(icon->window.width(), icon->window.height());
            const int inner = side * 55 / 100;
            const QRect middle(icon->window.width() / 2 - inner / 2, icon->window.height() / 2 - inner / 2, inner, inner);
            const QRect digits = inkBox(shot, middle, panel);
            return icon->window.size() == icon->slot.size() && !digits.isEmpty() && digits.height() * 100 >= side * 36
                   && inkBox(shot, shot.rect(), panel).height() >= side * 3 / 4 && panelShare() >= 0.55;
        },
        20'000);
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->window.size(), icon->slot.size()) << "the icon fills the slot the tray made";
    const auto folder = std::filesystem::path(qEnvironmentVariable("VORELO_BUILD_DIR").toStdString()) / "e2e";
    std::filesystem::create_directories(folder);
    const QRect around = icon->slot.adjusted(-8, -4, 8, 4) & QRect(0, 0, 1280, 800);
    desktop.grab(around).scaled(around.size() * 6).save(QString::fromStdString((folder / ("tray-" + std::string(c.name) + ".png")).string()));
    EXPECT_TRUE(legible) << "minutes not legible in the " << side << " px slot";

    double best = 1;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            best = std::max(best, contrast(shot.pixelColor(x, y), panel));
    EXPECT_GE(best, 7) << "the glyph hardly stands out on the panel";
}

// Runs a program to its end; its exit status.
int run(const std::vector<std::string> &argv)
{
    Subprocess program(argv);
    waitFor([&] { return !program.running(); }, 20'000);
    return program.stop();
}

// The first click after a start, with a break on record: the history draws its chart only when the
// panel first shows, which makes the panel taller than it was when it was placed. With the tray at
// the bottom, a panel placed for the smaller size covered the tray.
TEST(PanelEndToEnd, TheFirstClickPlacesThePanelForItsFinalSize)
{
    if (!VirtualDisplay::available() || !haveProgram("trayer") || !haveProgram("dbus-daemon") || !haveProgram("xdotool"))
        GTEST_SKIP() << "needs Xvfb, trayer, dbus-daemon and xdotool";
    Desktop desktop({}, "bottom");
    tamble::Stats stats;
    const auto calendar = tamble::IcuCalendar::current();
    stats.record(tamble::Stats::Event::breakTaken(false), tamble::Date::fromUnix(double(QDateTime::currentSecsSinceEpoch())),
                 calendar);
    desktop.storeDefaults({{"stats.v1", QByteArray::fromStdString(stats.toJson())}}, true);
    auto app = desktop.launch();
    std::optional<Desktop::TrayIcon> icon;
    ASSERT_TRUE(waitFor([&] { return (icon = desktop.trayIcon()) && icon->window.size() == icon->slot.size(); }, 60'000))
        << "no icon in the tray";
    waitFor([] { return false; }, 500); // the tray lays its icons out again as they come
    icon = desktop.trayIcon();
    ASSERT_TRUE(icon);

    const QPoint at = icon->window.center();
    ASSERT_EQ(run({"xdotool", "mousemove", std::to_string(at.x()), std::to_string(at.y()), "click", "1"}), 0);
    std::optional<QRect> panel;
    ASSERT_TRUE(waitFor([&] { return (panel = desktop.windowPlace(QStringLiteral("Vorelo"))).has_value(); }, 20'000))
        << "no panel";
    waitFor([] { return false; }, 1000); // let it lay out and paint
    panel = desktop.windowPlace(QStringLiteral("Vorelo"));
    ASSERT_TRUE(panel);
    desktop.screenshot("panel-above-bottom-tray");
    EXPECT_LT(panel->bottom(), icon->window.top()) << "the panel covers the tray";
    EXPECT_EQ(icon->window.top() - panel->bottom() - 1, 4) << "the panel sits just above the icon";
}

INSTANTIATE_TEST_SUITE_P(Panels, TrayEndToEnd,
                         ::testing::Values(PanelCase{"dark", "0x1c1c1c"}, PanelCase{"light", "0xececec"}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace vorelo::testing
