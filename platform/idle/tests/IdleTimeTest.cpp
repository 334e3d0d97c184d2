#include "platform/idle/mutter/MutterIdleTime.hpp"
#include "platform/idle/x11/XcbIdleTime.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/VirtualDisplay.hpp"
#include "tests/support/WaitFor.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QThread>
#include <atomic>
#include <chrono>
#include <gtest/gtest.h>

using namespace vorelo;
using namespace vorelo::testing;

namespace {

TEST(XcbIdleTime, CountsFromTheLastSyntheticInput)
{
    if (!VirtualDisplay::available() || !haveProgram("xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool missing";
    VirtualDisplay display;
    XcbIdleTime idle(QByteArray::fromStdString(display.name()));
    ASSERT_TRUE(idle.isAvailable());

    ASSERT_TRUE(waitFor([&] { return idle.secondsSinceLastInput() >= 1.5; }));
    // However long xdotool and this test take on a busy machine, the count after the input is never
    // more than the time since it was sent; without the input it would have gone on from 1.5 s.
    const auto sent = std::chrono::steady_clock::now();
    Subprocess move({"xdotool", "mousemove", "40", "60"}, {"DISPLAY=" + display.name()});
    EXPECT_EQ(move.stop(0), 0);
    // (The X server counts in milliseconds.)
    EXPECT_TRUE(waitFor([&] {
        const double after = idle.secondsSinceLastInput(); // read first: the time since grows meanwhile
        return after >= 0 && after <= std::chrono::duration<double>(std::chrono::steady_clock::now() - sent).count() + 0.01;
    }));
}

TEST(XcbIdleTime, AnnouncesTheFirstInputAfterAWatchedReading)
{
    if (!VirtualDisplay::available() || !haveProgram("xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool missing";
    VirtualDisplay display;
    XcbIdleTime idle(QByteArray::fromStdString(display.name()));
    ASSERT_TRUE(idle.isAvailable());
    const auto input = [&](int x) {
        Subprocess move({"xdotool", "mousemove", std::to_string(x), "60"}, {"DISPLAY=" + display.name()});
        EXPECT_EQ(move.stop(0), 0);
    };

    ASSERT_TRUE(waitFor([&] { return idle.secondsSinceLastInput() >= 0.5; }, 10000));
    int returns = 0;
    ASSERT_TRUE(idle.watchForInput(idle.secondsSinceLastInput(), [&] { ++returns; }));
    input(40);
    ASSERT_TRUE(waitFor([&] { return returns == 1; }, 10000)) << "the alarm came through the event loop";
    input(80);
    QCoreApplication::processEvents();
    EXPECT_EQ(returns, 1) << "one notice per watch";

    // Input between the reading and the watch: the notice comes at once.
    ASSERT_TRUE(waitFor([&] { return idle.secondsSinceLastInput() >= 0.5; }, 10000));
    const double reading = idle.secondsSinceLastInput();
    input(120);
    ASSERT_TRUE(idle.watchForInput(reading, [&] { ++returns; }));
    EXPECT_TRUE(waitFor([&] { return returns == 2; }, 10000));
}

TEST(XcbIdleTime, NoDisplayMeansUnavailableAndZero)
{
    XcbIdleTime idle(":9999");
    EXPECT_FALSE(idle.isAvailable());
    EXPECT_EQ(idle.secondsSinceLastInput(), 0);
    EXPECT_FALSE(idle.watchForInput(400, [] {}));
}

// GNOME's idle monitor on its own thread, so that the adapter's blocking call can be answered.
class FakeIdleMonitor : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.IdleMonitor")
public:
    std::atomic<quint64> idleMs{0};
    std::atomic<uint> lastWatch{0};
    std::atomic<uint> removed{0};
public slots:
    quint64 GetIdletime() { return idleMs; }
    uint AddUserActiveWatch() { return ++lastWatch; }
    void RemoveWatch(uint id) { removed = id; }
};

TEST(MutterIdleTime, ReadsTheMonitorAndFallsBackToZero)
{
    PrivateBus bus;
    auto client = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), "idle-client");
    // The monitor answers from another thread through the bus daemon: allow a loaded machine more
    // than the product's short wait.
    MutterIdleTime idle(client, 10000);
    EXPECT_FALSE(idle.isAvailable());
    EXPECT_EQ(idle.secondsSinceLastInput(), 0);
    EXPECT_FALSE(idle.watchForInput(400, [] {}));

    QThread thread;
    thread.start();
    FakeIdleMonitor monitor;
    monitor.moveToThread(&thread);
    monitor.idleMs = 4250;
    auto server = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), "idle-server");
    ASSERT_TRUE(server.registerObject("/org/gnome/Mutter/IdleMonitor/Core", &monitor, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(server.registerService("org.gnome.Mutter.IdleMonitor"));

    EXPECT_TRUE(idle.isAvailable());
    EXPECT_DOUBLE_EQ(idle.secondsSinceLastInput(), 4.25);

    // The user-active watch: only its own id counts.
    const auto fire = [&](uint id) {
        auto fired = QDBusMessage::createSignal("/org/gnome/Mutter/IdleMonitor/Core", "org.gnome.Mutter.IdleMonitor",
                                                "WatchFired");
        fired << id;
        server.send(fired);
    };
    int returns = 0;
    ASSERT_TRUE(idle.watchForInput(4.25, [&] { ++returns; }));
    const uint first = monitor.lastWatch;
    fire(first + 7);
    fire(first);
    EXPECT_TRUE(waitFor([&] { return returns == 1; }, 10000));
    ASSERT_TRUE(idle.watchForInput(4.25, [&] { returns += 10; }));
    fire(first); // the watch that fired already
    fire(first + 1);
    EXPECT_TRUE(waitFor([&] { return returns >= 11; }, 10000));
    EXPECT_EQ(returns, 11);
    // Input between the reading and the watch: noticed at once, and the watch is dropped.
    monitor.idleMs = 300;
    ASSERT_TRUE(idle.watchForInput(4.25, [&] { returns += 100; }));
    EXPECT_EQ(returns, 111);
    EXPECT_TRUE(waitFor([&] { return monitor.removed == first + 2; }, 10000));

    server.unregisterObject("/org/gnome/Mutter/IdleMonitor/Core");
    QDBusConnection::disconnectFromBus("idle-server");
    thread.quit();
    thread.wait();
    QDBusConnection::disconnectFromBus("idle-client");
}

} // namespace

#include "IdleTimeTest.moc"
