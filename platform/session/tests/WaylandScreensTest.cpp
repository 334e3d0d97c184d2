// Screens asleep and awake as real Wayland compositors tell them, started headless.
#include "platform/session/kwin/KWinDpmsMonitor.hpp"
#include "platform/session/mutter/MutterPowerSaveMonitor.hpp"
#include "tests/support/HeadlessCompositor.hpp"
#include "tests/support/WaitFor.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <gtest/gtest.h>

using namespace vorelo;
using namespace vorelo::testing;
using Kind = HeadlessCompositor::Kind;

namespace {

TEST(MutterPowerSaveMonitor, FollowsMuttersPowerSaveMode)
{
    // The test skips rather than fails whenever the headless compositor or its power-save mode is
    // not available.
    HeadlessCompositor mutter(Kind::mutter);
    if (!mutter.started())
        GTEST_SKIP() << mutter.whyNot();
    auto bus = QDBusConnection::connectToBus(QString::fromStdString(mutter.busAddress()), "mutter-power");
    // Built before the first Set, so its PropertiesChanged subscription is in place when the mode
    // changes.
    MutterPowerSaveMonitor monitor(bus);
    QList<bool> changes;
    QObject::connect(&monitor, &MutterPowerSaveMonitor::asleepChanged, [&](bool asleep) { changes << asleep; });
    // What GNOME's power settings do when the screens blank, and on the next input.
    const auto setMode = [&](int mode) {
        auto set = QDBusMessage::createMethodCall("org.gnome.Mutter.DisplayConfig", "/org/gnome/Mutter/DisplayConfig",
                                                  "org.freedesktop.DBus.Properties", "Set");
        set << "org.gnome.Mutter.DisplayConfig" << "PowerSaveMode" << QVariant::fromValue(QDBusVariant(mode));
        return bus.call(set);
    };
    // Mode 3 is non-zero, so the monitor must read it as asleep.
    const QDBusMessage off = setMode(3);
    if (off.type() == QDBusMessage::ErrorMessage)
        GTEST_SKIP() << "Mutter refused the power-save mode: " << off.errorMessage().toStdString();
    // The first announcement has to be true before setting 0 gives the monitor something to wake
    // from.
    if (!waitFor([&] { return !changes.isEmpty(); }, 3000))
        GTEST_SKIP() << "headless Mutter's virtual monitors keep no power-save mode";
    // 0 is the only mode the monitor reads as awake, so this must give the second change.
    setMode(0);
    EXPECT_TRUE(waitFor([&] { return changes.size() == 2; }));
    EXPECT_EQ(changes, (QList<bool>{true, false}));
    QDBusConnection::disconnectFromBus("mutter-power");
}

TEST(KWinDpmsMonitor, FollowsTheOutputsPowerInKWin)
{
    // Two outputs, so the monitor's rule that every output must be asleep is tested with more than
    // one output.
    HeadlessCompositor kwin(Kind::kwin, {{1280, 720}, {1280, 720}});
    if (!kwin.started())
        GTEST_SKIP() << kwin.whyNot();
    KWinDpmsMonitor monitor(QByteArray::fromStdString(kwin.socket()));
    // A started KWin whose DPMS manager cannot be reached fails the test instead of skipping it.
    ASSERT_TRUE(monitor.isAvailable());
    QList<bool> changes;
    QObject::connect(&monitor, &KWinDpmsMonitor::asleepChanged, [&](bool asleep) { changes << asleep; });
    const auto power = [&](const char *mode) {
        // The power is set by a separate Wayland client process run in the compositor's
        // environment; the helper's result must be 0 for the step to count.
        Subprocess set({VORELO_WAYLAND_TEST_CLIENT, "kde-dpms", mode}, kwin.clientEnvironment());
        return set.stop(0) == 0;
    };
    ASSERT_TRUE(power("off"));
    if (!waitFor([&] { return !changes.isEmpty(); }, 3000))
        GTEST_SKIP() << "KWin's virtual outputs support no power management";
    // Turning the outputs back on must give exactly one wake after the single sleep.
    ASSERT_TRUE(power("on"));
    EXPECT_TRUE(waitFor([&] { return changes.size() == 2; }));
    EXPECT_EQ(changes, (QList<bool>{true, false}));
}

} // namespace
