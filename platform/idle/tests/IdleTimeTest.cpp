/*
 * Exercises the X11 and GNOME Mutter idle backends against real servers: a virtual X display
 * driven by xdotool, and a fake Mutter monitor served on a private D-Bus. The tests check that
 * readings reset on input, that a watch announces the first input after its reading exactly once,
 * that input arriving before the watch is announced at once, and that a lost alarm, display or
 * monitor counts as input while an unreachable source reads 0 and refuses watches. X tests skip
 * when Xvfb or xdotool is absent.
 */
#include "platform/idle/mutter/MutterIdleTime.hpp"
#include "platform/idle/x11/XcbIdleTime.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/VirtualDisplay.hpp"
#include "tests/support/WaitFor.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QThread>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <gtest/gtest.h>
#include <memory>
#include <vector>
#include <xcb/res.h>
#include <xcb/sync.h>
#include <xcb/xcb.h>

using namespace vorelo;
using namespace vorelo::testing;

namespace {

// XCB replies are malloc'd and belong to the caller, so Reply frees them with std::free.
struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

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
    // A different x on each call makes every call a real pointer move.
    const auto input = [&](int x) {
        Subprocess move({"xdotool", "mousemove", std::to_string(x), "60"}, {"DISPLAY=" + display.name()});
        EXPECT_EQ(move.stop(0), 0);
    };

    ASSERT_TRUE(waitFor([&] { return idle.secondsSinceLastInput() >= 0.5; }, 10000));
    int returns = 0;
    // Watching from the current reading means only input after this point should call back.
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
    // The reading was taken before the move and the watch is set after it, so the source already
    // shows less idle time than the reading and must call back without further input.
    ASSERT_TRUE(idle.watchForInput(reading, [&] { ++returns; }));
    EXPECT_TRUE(waitFor([&] { return returns == 2; }, 10000));
}

// The SYNC alarms of every client of the display, found through the X-Resource extension.
std::vector<std::uint32_t> syncAlarms(xcb_connection_t *c)
{
    std::vector<std::uint32_t> alarms;
    // The resource type's name; the server makes the atom only when it first reports one.
    Reply<xcb_intern_atom_reply_t> type(xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 9, "SyncAlarm"), nullptr));
    if (!type || !type->atom)
        return alarms;
    // Client None: every client's resources.
    const xcb_res_resource_id_spec_t any{0, 0};
    Reply<xcb_res_query_resource_bytes_reply_t> reply(
        xcb_res_query_resource_bytes_reply(c, xcb_res_query_resource_bytes(c, 0, 1, &any), nullptr));
    if (!reply)
        return alarms;
    // Every resource of every client comes back; only those whose type is the SyncAlarm atom are
    // kept, by id.
    for (auto it = xcb_res_query_resource_bytes_sizes_iterator(reply.get()); it.rem;
         xcb_res_resource_size_value_next(&it))
        if (it.data->size.spec.type == type->atom)
            alarms.push_back(it.data->size.spec.resource);
    return alarms;
}

TEST(XcbIdleTime, ALostAlarmOrDisplayCountsAsInput)
{
    if (!VirtualDisplay::available() || !haveProgram("xdotool"))
        GTEST_SKIP() << "Xvfb or xdotool missing";
    auto display = std::make_unique<VirtualDisplay>();
    XcbIdleTime idle(QByteArray::fromStdString(display->name()));
    ASSERT_TRUE(idle.isAvailable());
    // A second client on the same display, so the idle source's alarm can be found and destroyed
    // from outside it.
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t *)> other(xcb_connect(display->name().c_str(), nullptr),
                                                                         xcb_disconnect);
    ASSERT_FALSE(xcb_connection_has_error(other.get()));

    ASSERT_TRUE(waitFor([&] { return idle.secondsSinceLastInput() >= 0.5; }, 10000));
    int returns = 0;
    ASSERT_TRUE(idle.watchForInput(idle.secondsSinceLastInput(), [&] { ++returns; }));
    const auto alarms = syncAlarms(other.get());
    // Exactly one alarm exists on the display: the one the watch just set up.
    ASSERT_EQ(alarms.size(), 1u);
    // Destroying it from the other client stands for a lost alarm, which the source must report as
    // input.
    xcb_sync_destroy_alarm(other.get(), alarms.front());
    xcb_flush(other.get());
    EXPECT_TRUE(waitFor([&] { return returns == 1; }, 10000)) << "a destroyed alarm never fires";

    // The next watch takes a fresh alarm, which fires.
    ASSERT_TRUE(idle.watchForInput(idle.secondsSinceLastInput(), [&] { returns += 10; }));
    Subprocess move({"xdotool", "mousemove", "40", "60"}, {"DISPLAY=" + display->name()});
    EXPECT_EQ(move.stop(0), 0);
    // returns reaches 11 only if this watch's callback adds its 10 once.
    EXPECT_TRUE(waitFor([&] { return returns == 11; }, 10000));

    ASSERT_TRUE(waitFor([&] { return idle.secondsSinceLastInput() >= 0.5; }, 10000));
    ASSERT_TRUE(idle.watchForInput(idle.secondsSinceLastInput(), [&] { returns += 100; }));
    // The extra client goes first, then the display itself, so the watch is lost along with the
    // source's connection.
    other.reset();
    display.reset();
    EXPECT_TRUE(waitFor([&] { return returns == 111; }, 10000)) << "a display that went away";
    // With the display gone, readings fall back to 0.
    EXPECT_EQ(idle.secondsSinceLastInput(), 0);
}

TEST(XcbIdleTime, NoDisplayMeansUnavailableAndZero)
{
    // No X server is expected on :9999, so every call takes its failure path.
    XcbIdleTime idle(":9999");
    EXPECT_FALSE(idle.isAvailable());
    EXPECT_EQ(idle.secondsSinceLastInput(), 0);
    EXPECT_FALSE(idle.watchForInput(400, [] {}));
}

// GNOME's idle monitor on its own thread, so that the adapter's blocking call can be answered.
class FakeIdleMonitor : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.Mutter.IdleMonitor")
public:
    // Atomic because the test thread sets and reads these while the slots run on the monitor's
    // thread.
    std::atomic<quint64> idleMs{0};
    std::atomic<uint> lastWatch{0};
    std::atomic<uint> removed{0};
    std::atomic<bool> refuseWatches{false};
public slots:
    quint64 GetIdletime() { return idleMs; }
    uint AddUserActiveWatch()
    {
        // With refuseWatches set, the caller gets the AccessDenied error instead of an id, though
        // lastWatch still counts up.
        if (refuseWatches)
            sendErrorReply(QDBusError::AccessDenied, QStringLiteral("no watches"));
        return ++lastWatch;
    }
    void RemoveWatch(uint id) { removed = id; }
};

// A monitor served on a connection of its own, on a thread of its own.
struct ServedMonitor {
    ServedMonitor(const std::string &address, const QString &connectionName) : name(connectionName)
    {
        thread.start();
        monitor.moveToThread(&thread);
        connection = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromStdString(address), name));
        // The object is served under Mutter's path, but the bus name is only taken in takeName, so
        // each test decides when and how the monitor appears.
        connection->registerObject("/org/gnome/Mutter/IdleMonitor/Core", &monitor, QDBusConnection::ExportAllSlots);
    }
    ~ServedMonitor()
    {
        connection->unregisterObject("/org/gnome/Mutter/IdleMonitor/Core");
        connection.reset();
        // Disconnecting releases the monitor's bus name, which the adapter sees as the owner
        // leaving.
        QDBusConnection::disconnectFromBus(name);
        thread.quit();
        thread.wait();
    }
    bool takeName(QDBusConnectionInterface::ServiceQueueOptions queue)
    {
        // AllowReplacement lets a later monitor take the name with ReplaceExistingService; true
        // only when this connection now owns the name, not when it is queued.
        return connection->interface()
            ->registerService("org.gnome.Mutter.IdleMonitor", queue, QDBusConnectionInterface::AllowReplacement)
            .value()
            == QDBusConnectionInterface::ServiceRegistered;
    }

    QString name;
    QThread thread;
    FakeIdleMonitor monitor;
    std::unique_ptr<QDBusConnection> connection;
};

TEST(MutterIdleTime, ReadsTheMonitorAndFallsBackToZero)
{
    PrivateBus bus;
    auto client = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), "idle-client");
    // The monitor answers from another thread through the bus daemon: allow a loaded machine more
    // than the product's short wait.
    MutterIdleTime idle(client, 10000);
    // No monitor on the bus yet: unavailable, a reading of 0 and no watch.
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
    // 4250 ms from the monitor reads as 4.25 s.
    EXPECT_DOUBLE_EQ(idle.secondsSinceLastInput(), 4.25);

    // The user-active watch: only its own id counts.
    const auto fire = [&](uint id) {
        // Sent from the connection that owns the monitor's name, since the adapter listens for
        // WatchFired from that service only.
        auto fired = QDBusMessage::createSignal("/org/gnome/Mutter/IdleMonitor/Core", "org.gnome.Mutter.IdleMonitor",
                                                "WatchFired");
        fired << id;
        server.send(fired);
    };
    int returns = 0;
    // The reading of 4.25 matches what the monitor still reports, so nothing fires at once.
    ASSERT_TRUE(idle.watchForInput(4.25, [&] { ++returns; }));
    const uint first = monitor.lastWatch;
    // An id other than the watch's is ignored; only the watch's own id adds to returns.
    fire(first + 7);
    fire(first);
    EXPECT_TRUE(waitFor([&] { return returns == 1; }, 10000));
    ASSERT_TRUE(idle.watchForInput(4.25, [&] { returns += 10; }));
    // The first watch's id no longer counts; the new watch got the next id, first + 1.
    fire(first); // the watch that fired already
    fire(first + 1);
    EXPECT_TRUE(waitFor([&] { return returns >= 11; }, 10000));
    EXPECT_EQ(returns, 11);
    // Input between the reading and the watch: noticed at once, and the watch is dropped.
    monitor.idleMs = 300;
    // 300 ms is less than the 4.25 s reading, so watchForInput calls back before it returns.
    ASSERT_TRUE(idle.watchForInput(4.25, [&] { returns += 100; }));
    EXPECT_EQ(returns, 111);
    // The dropped watch is the third one taken, first + 2; its removal is sent without waiting for
    // an answer.
    EXPECT_TRUE(waitFor([&] { return monitor.removed == first + 2; }, 10000));

    server.unregisterObject("/org/gnome/Mutter/IdleMonitor/Core");
    QDBusConnection::disconnectFromBus("idle-server");
    thread.quit();
    thread.wait();
    QDBusConnection::disconnectFromBus("idle-client");
}

// A watch lives in the monitor that took it: one that leaves the bus, or gives its name to another
// (GNOME Shell restarting), will never fire it.
TEST(MutterIdleTime, ALostMonitorCountsAsInputAndARefusedWatchAsNone)
{
    enum class Loss { leaves, replaced };
    // Each kind of loss gets a fresh private bus and adapter, so one run's watches cannot reach
    // the other.
    for (const Loss loss : {Loss::leaves, Loss::replaced}) {
        SCOPED_TRACE(loss == Loss::leaves ? "leaves the bus" : "replaced");
        PrivateBus bus;
        auto client = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), "idle-client");
        MutterIdleTime idle(client, 10000);
        auto first = std::make_unique<ServedMonitor>(bus.address(), "first-monitor");
        // 400'000 ms is 400 s, not less than the 400 s watched, so no watch fires at once.
        first->monitor.idleMs = 400'000;
        ASSERT_TRUE(first->takeName(QDBusConnectionInterface::DontQueueService));

        // A refused watch must give false rather than leave the caller waiting for a notice that
        // will not come.
        first->monitor.refuseWatches = true;
        EXPECT_FALSE(idle.watchForInput(400, [] {})) << "read instead";
        first->monitor.refuseWatches = false;

        int returns = 0;
        ASSERT_TRUE(idle.watchForInput(400, [&] { ++returns; }));
        std::unique_ptr<ServedMonitor> second;
        if (loss == Loss::leaves) {
            // Dropping the only monitor takes its name off the bus.
            first.reset();
        } else {
            second = std::make_unique<ServedMonitor>(bus.address(), "second-monitor");
            second->monitor.idleMs = 400'000;
            // ReplaceExistingService takes the name while the first monitor still runs, so the
            // owner changes without the name ever going free.
            ASSERT_TRUE(second->takeName(QDBusConnectionInterface::ReplaceExistingService));
        }
        // Either way, the owner change counts as input and the callback runs.
        EXPECT_TRUE(waitFor([&] { return returns == 1; }, 10000));
        if (second) {
            // The new monitor's watch is the one that counts.
            ASSERT_TRUE(idle.watchForInput(400, [&] { returns += 10; }));
            auto fired = QDBusMessage::createSignal("/org/gnome/Mutter/IdleMonitor/Core",
                                                    "org.gnome.Mutter.IdleMonitor", "WatchFired");
            // Only the new monitor's latest id is fired, from its own connection.
            fired << uint(second->monitor.lastWatch);
            second->connection->send(fired);
            EXPECT_TRUE(waitFor([&] { return returns == 11; }, 10000));
        }
        // returns stays at most 11, so no notice came twice.
        EXPECT_LE(returns, 11);
        second.reset();
        first.reset();
        // The client connection name is reused in the next round, so it is released here.
        QDBusConnection::disconnectFromBus("idle-client");
    }
}

} // namespace

#include "IdleTimeTest.moc"
