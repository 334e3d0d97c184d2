// The full-screen hold over the window lists of real Wayland compositors, started headless.
#include "app/controller/BusyDetector.hpp"
#include "platform/windows/kwin/KWinWindowSystem.hpp"
#include "platform/windows/wlroots/ForeignToplevelWindowSystem.hpp"
#include "tests/support/HeadlessCompositor.hpp"
#include "tests/support/WaitFor.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace vorelo;
using namespace vorelo::testing;
using Kind = HeadlessCompositor::Kind;

namespace {

// Each parameter names a headless compositor to start.
class BusyDetectorWayland : public ::testing::TestWithParam<Kind> {};

TEST_P(BusyDetectorWayland, AFullScreenWindowOfAnotherProgramHoldsAndASmallOneDoesNot)
{
    // The compositor is started with two 1280 x 720 outputs, and the test is skipped when it
    // cannot start.
    HeadlessCompositor compositor(GetParam(), {{1280, 720}, {1280, 720}});
    if (!compositor.started())
        GTEST_SKIP() << compositor.whyNot();
    BusyDetector::Probes p;
    p.ownPid = ::getpid();
    // No screens of our own: the compositor's sizes are the measure.
    QDBusConnection bus(QString{});
    if (GetParam() == Kind::kwin) {
        // KWin is reached over the compositor's own D-Bus under the connection name "busy-kwin",
        // and only once its service is registered.
        bus = QDBusConnection::connectToBus(QString::fromStdString(compositor.busAddress()), "busy-kwin");
        ASSERT_TRUE(waitFor([&] { return bus.interface()->isServiceRegistered("org.kde.KWin").value(); }));
        p.windows = std::make_unique<KWinWindowSystem>(bus);
    } else {
        // The foreign-toplevel system is given our app id, our pid and the compositor's socket.
        p.windows = std::make_unique<ForeignToplevelWindowSystem>("app.vorelo.Vorelo", ::getpid(),
                                                                   QByteArray::fromStdString(compositor.socket()));
    }
    BusyDetector detector(std::move(p));

    {
        // The player lives only in this block. After it ends, the editor opened next becomes the
        // frontmost window.
        Subprocess player({VORELO_WAYLAND_TEST_CLIENT, "window", "org.example.Player", "fullscreen"},
                          compositor.clientEnvironment());
        ASSERT_EQ(player.readLine(), "ready");
        // waitFor polls, because the compositor reports window changes asynchronously.
        EXPECT_TRUE(waitFor([&] { return detector.isFrontmostAppFullScreen(); })) << compositor.log();
    }
    Subprocess editor({VORELO_WAYLAND_TEST_CLIENT, "window", "org.example.Editor"}, compositor.clientEnvironment());
    ASSERT_EQ(editor.readLine(), "ready");
    EXPECT_TRUE(waitFor([&] { return !detector.isFrontmostAppFullScreen(); }));
    if (GetParam() == Kind::kwin)
        QDBusConnection::disconnectFromBus("busy-kwin");
}

INSTANTIATE_TEST_SUITE_P(Compositors, BusyDetectorWayland, ::testing::Values(Kind::sway, Kind::kwin),
                         [](const ::testing::TestParamInfo<Kind> &k) { return k.param == Kind::sway ? "Sway" : "KWin"; });

} // namespace
