#include "platform/idle/mutter/MutterIdleTime.hpp"
#include "platform/idle/wayland/WaylandIdleTime.hpp"
#include "tests/support/HeadlessCompositor.hpp"
#include "tests/support/WaitFor.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <chrono>
#include <memory>
#include <gtest/gtest.h>

using namespace vorelo;
using namespace vorelo::testing;
using Kind = HeadlessCompositor::Kind;
using Protocol = WaylandIdleTime::Protocol;

namespace {

constexpr int noticeMs = 1000;

// Input from the compositor's own fake-input or virtual-keyboard protocol.
bool sendInput(HeadlessCompositor &compositor)
{
    std::vector<std::string> argv = compositor.name() == std::string("sway")
                                        ? std::vector<std::string>{"wtype", "-k", "Shift_L"}
                                        : std::vector<std::string>{VORELO_WAYLAND_TEST_CLIENT, "kde-fake-pointer"};
    Subprocess input(argv, compositor.clientEnvironment());
    return input.stop(0) == 0;
}

struct Case {
    Kind kind;
    Protocol protocol;
};

class WaylandIdleTimeTest : public ::testing::TestWithParam<Case> {};

TEST_P(WaylandIdleTimeTest, CountsFromTheLastInputAndDropsToZeroOnInput)
{
    HeadlessCompositor compositor(GetParam().kind);
    if (!compositor.started())
        GTEST_SKIP() << compositor.whyNot();
    if (compositor.name() == std::string("sway") && !haveProgram("wtype"))
        GTEST_SKIP() << "wtype is not installed";
    WaylandIdleTime idle(QByteArray::fromStdString(compositor.socket()), noticeMs, GetParam().protocol);
    if (!idle.isAvailable())
        GTEST_SKIP() << compositor.name() << " does not offer this idle protocol";

    // Once the compositor says "idle", the count starts from the last input, not from the notice.
    ASSERT_TRUE(waitFor([&] { return idle.secondsSinceLastInput() > 0; }));
    const double first = idle.secondsSinceLastInput();
    EXPECT_GE(first, noticeMs / 1000.0);
    EXPECT_LT(first, noticeMs / 1000.0 + 2);
    ASSERT_TRUE(waitFor([&] { return idle.secondsSinceLastInput() >= first + 0.5; }));

    // After input the count starts again from it: 0 at first, then from the next idle notice on
    // never more than the time since the input (a slow test may see only the latter), give or take
    // the compositor's timer, which may give that notice a little early.
    const double early = WaylandIdleTime::earlyNoticeShare * noticeMs / 1000.0;
    const auto sent = std::chrono::steady_clock::now();
    ASSERT_TRUE(sendInput(compositor));
    const auto sinceInput = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count(); };
    const auto withinSinceInput = [&] {
        const double reading = idle.secondsSinceLastInput(); // read first: the time since grows meanwhile
        return reading <= sinceInput() + early;
    };
    EXPECT_TRUE(waitFor(withinSinceInput));
    EXPECT_TRUE(waitFor([&] { return idle.secondsSinceLastInput() > 0; })) << "idle again after the notice time";
    EXPECT_TRUE(withinSinceInput());
}

TEST_P(WaylandIdleTimeTest, LosingTheCompositorCountsAsInput)
{
    auto compositor = std::make_unique<HeadlessCompositor>(GetParam().kind);
    if (!compositor->started())
        GTEST_SKIP() << compositor->whyNot();
    WaylandIdleTime idle(QByteArray::fromStdString(compositor->socket()), noticeMs, GetParam().protocol);
    if (!idle.isAvailable())
        GTEST_SKIP() << compositor->name() << " does not offer this idle protocol";
    ASSERT_TRUE(waitFor([&] { return idle.secondsSinceLastInput() > 0; }));
    int returns = 0;
    ASSERT_TRUE(idle.watchForInput(idle.secondsSinceLastInput(), [&] { ++returns; }));
    EXPECT_EQ(returns, 0);

    // As a compositor restart does: its "resumed" never comes.
    compositor.reset();
    EXPECT_TRUE(waitFor([&] { return returns == 1; })) << "the lost connection came through the event loop";
    EXPECT_EQ(idle.secondsSinceLastInput(), 0);
    EXPECT_FALSE(idle.watchForInput(400, [&] { ++returns; }));
    EXPECT_EQ(returns, 1);
}

INSTANTIATE_TEST_SUITE_P(Compositors, WaylandIdleTimeTest,
                         ::testing::Values(Case{Kind::sway, Protocol::extIdleNotify}, Case{Kind::sway, Protocol::kdeIdle},
                                           Case{Kind::kwin, Protocol::extIdleNotify}, Case{Kind::kwin, Protocol::kdeIdle}),
                         [](const ::testing::TestParamInfo<Case> &c) {
                             const char *kind = c.param.kind == Kind::sway ? "Sway" : "KWin";
                             const char *protocol = c.param.protocol == Protocol::extIdleNotify ? "ExtIdleNotify" : "KdeIdle";
                             return std::string(kind) + protocol;
                         });

TEST(WaylandIdleTime, NoCompositorMeansUnavailableAndZero)
{
    WaylandIdleTime idle("/nonexistent/wayland-socket");
    EXPECT_FALSE(idle.isAvailable());
    EXPECT_EQ(idle.secondsSinceLastInput(), 0);
}

// GNOME: Mutter's idle monitor, driven through Mutter's remote-desktop interface.
TEST(MutterIdleTime, RealMutterCountsIdleAndRemoteDesktopInputResetsItAndIsAnnounced)
{
    HeadlessCompositor mutter(Kind::mutter);
    if (!mutter.started())
        GTEST_SKIP() << mutter.whyNot();
    auto bus = QDBusConnection::connectToBus(QString::fromStdString(mutter.busAddress()), "mutter-idle");
    // A loaded machine may keep Mutter from answering within the product's short wait.
    MutterIdleTime idle(bus, 10000);
    ASSERT_TRUE(waitFor([&] { return idle.isAvailable(); })) << mutter.log();
    ASSERT_TRUE(waitFor([&] { return idle.secondsSinceLastInput() >= 1.5; }));
    int returns = 0;
    ASSERT_TRUE(idle.watchForInput(idle.secondsSinceLastInput(), [&] { ++returns; }));
    EXPECT_EQ(returns, 0) << "no input since the reading";

    const QDBusReply<QDBusObjectPath> session = bus.call(QDBusMessage::createMethodCall(
        "org.gnome.Mutter.RemoteDesktop", "/org/gnome/Mutter/RemoteDesktop", "org.gnome.Mutter.RemoteDesktop",
        "CreateSession"));
    if (!session.isValid())
        GTEST_SKIP() << "Mutter's remote desktop does not answer: " << session.error().message().toStdString();
    const QString path = session.value().path();
    const QString iface = "org.gnome.Mutter.RemoteDesktop.Session";
    const QDBusMessage started = bus.call(QDBusMessage::createMethodCall("org.gnome.Mutter.RemoteDesktop", path, iface, "Start"));
    ASSERT_NE(started.type(), QDBusMessage::ErrorMessage) << started.errorMessage().toStdString();
    // After the input the count starts from it, however long this test takes to look: never more
    // than the time since the move (Mutter counts in milliseconds), where without it the count
    // would have gone on from 1.5 s.
    const auto sent = std::chrono::steady_clock::now();
    const auto sinceInput = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count(); };
    auto move = QDBusMessage::createMethodCall("org.gnome.Mutter.RemoteDesktop", path, iface, "NotifyPointerMotionRelative");
    move << 4.0 << 3.0;
    const QDBusMessage moved = bus.call(move);
    ASSERT_NE(moved.type(), QDBusMessage::ErrorMessage) << moved.errorMessage().toStdString();
    EXPECT_TRUE(waitFor([&] {
        const double reading = idle.secondsSinceLastInput();
        return reading <= sinceInput() + 0.01;
    }));
    EXPECT_TRUE(waitFor([&] { return returns == 1; })) << "the user-active watch fired";
    bus.call(QDBusMessage::createMethodCall("org.gnome.Mutter.RemoteDesktop", path, iface, "Stop"));
    QDBusConnection::disconnectFromBus("mutter-idle");
}

} // namespace
