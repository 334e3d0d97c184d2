/*
 * Tests LinuxSessionEvents, LogindMonitor, DpmsMonitor and QuitOnSignals against fakes. The
 * fixture runs a private bus with two connections. One plays the desktop: it owns logind's and the
 * screensaver's names and exports a fake logind manager. The other is the client that the events
 * object listens on. start builds the object, waits until the session path is resolved and records
 * every emitted signal, in order, in seen. The DPMS tests use a scripted level, hand-built X
 * events and a virtual X server whose level is forced. The last test raises real signals into a
 * running event loop.
 */
#include "platform/session/dpms/DpmsMonitor.hpp"
#include "platform/session/linux/LinuxSessionEvents.hpp"
#include "platform/session/logind/LogindMonitor.hpp"
#include "platform/session/termination/QuitOnSignals.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/VirtualDisplay.hpp"
#include "tests/support/WaitFor.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <array>
#include <csignal>
#include <cstring>
#include <gtest/gtest.h>
#include <xcb/dpms.h>
#include <xcb/xcb.h>

using namespace vorelo;
using namespace vorelo::testing;

namespace {

// The path the fake manager returns for any id or pid; the tests send lock and property signals on
// it.
const QString sessionPath = "/org/freedesktop/login1/session/_32";

// logind's manager as far as the monitor asks it.
class FakeLogindManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    // Recorded so a test can tell which lookup the monitor chose and with what argument.
    QString askedId;
    uint askedPid = 0;
public slots:
    QDBusObjectPath GetSession(const QString &id)
    {
        askedId = id;
        return QDBusObjectPath(sessionPath);
    }
    QDBusObjectPath GetSessionByPID(uint pid)
    {
        askedPid = pid;
        return QDBusObjectPath(sessionPath);
    }
};

class SessionEventsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto address = QString::fromStdString(bus.address());
        // A connection apart from the client's: signals must come from the owner of the well-known
        // names to pass the monitors' sender filter.
        service = QDBusConnection::connectToBus(address, "fake-desktop");
        ASSERT_TRUE(service.registerObject("/org/freedesktop/login1", &manager, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(service.registerService("org.freedesktop.login1"));
        ASSERT_TRUE(service.registerService("org.freedesktop.ScreenSaver"));
        client = QDBusConnection::connectToBus(address, "session-client");
    }
    void TearDown() override
    {
        // The events object is destroyed before the connections it listens on are dropped.
        events.reset();
        QDBusConnection::disconnectFromBus("session-client");
        QDBusConnection::disconnectFromBus("fake-desktop");
    }
    void start(QString sessionId = "2", std::optional<ScreenPowerSource> screens = std::nullopt)
    {
        // Positional, in the order of Options: session id, pid 4242, display from DISPLAY, screens
        // watched only when a source is given, 2000 ms poll, that source or dpms, and the Wayland
        // socket from the environment.
        LinuxSessionEvents::Options options{sessionId, 4242, {}, screens.has_value(), 2000,
                                            screens.value_or(ScreenPowerSource::dpms), {}};
        // The one client connection serves as both the system bus and the session bus.
        events = std::make_unique<LinuxSessionEvents>(client, client, options);
        for (auto signal : {&SessionEvents::willSleep, &SessionEvents::didWake, &SessionEvents::screensDidSleep,
                            &SessionEvents::screensDidWake, &SessionEvents::screenLocked, &SessionEvents::screenUnlocked}) {
            // Stores member pointers, so seenExactly can compare both which signals came and in
            // what order.
            QObject::connect(events.get(), signal, [this, signal] { seen << signal; });
        }
        // Without this wait, signals sent on the session path could arrive before the monitor has
        // subscribed to them.
        ASSERT_TRUE(waitFor([&] { return !events->logind().sessionPath().isEmpty(); }));
    }
    void send(QDBusConnection &from, const QString &path, const QString &iface, const QString &member,
              const QList<QVariant> &args)
    {
        auto msg = QDBusMessage::createSignal(path, iface, member);
        msg.setArguments(args);
        from.send(msg);
    }
    using Signal = void (SessionEvents::*)();
    bool seenExactly(const QList<Signal> &expected)
    {
        // Waits until at least as many signals have arrived, then demands an exact match; ruling
        // out a late extra needs a further wait, as SignalsFromAnotherSenderAreIgnored does.
        return waitFor([&] { return seen.size() >= expected.size(); }) && seen == expected;
    }

    PrivateBus bus;
    QDBusConnection service{QString()};
    QDBusConnection client{QString()};
    FakeLogindManager manager;
    std::unique_ptr<LinuxSessionEvents> events;
    QList<Signal> seen;
};

TEST_F(SessionEventsTest, FindsOurSessionByIdOrByProcess)
{
    start("2");
    EXPECT_EQ(manager.askedId, "2");
    EXPECT_EQ(events->logind().sessionPath(), sessionPath);
    // The first object goes before the second start, so its connections cannot record into seen.
    events.reset();
    // An empty id must make the new monitor ask GetSessionByPID with the pid 4242 that start
    // passes.
    start("");
    EXPECT_EQ(manager.askedPid, 4242u);
}

TEST_F(SessionEventsTest, PrepareForSleepIsSleepAndWake)
{
    start();
    send(service, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", {true});
    send(service, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", {false});
    EXPECT_TRUE(seenExactly({&SessionEvents::willSleep, &SessionEvents::didWake}));
}

TEST_F(SessionEventsTest, LockIsAnnouncedOncePerChangeFromEitherSource)
{
    start();
    const QString session = "org.freedesktop.login1.Session";
    // Trace: ActiveChanged true locks; Lock and LockedHint true repeat the state and are dropped;
    // Unlock unlocks; ActiveChanged false repeats unlocked; the last LockedHint true locks again,
    // giving locked, unlocked, locked.
    send(service, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", {true});
    send(service, sessionPath, session, "Lock", {});
    send(service, sessionPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
         {session, QVariantMap{{"LockedHint", true}}, QStringList{}});
    send(service, sessionPath, session, "Unlock", {});
    send(service, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", {false});
    send(service, sessionPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
         {session, QVariantMap{{"LockedHint", true}}, QStringList{}});
    EXPECT_TRUE(seenExactly({&SessionEvents::screenLocked, &SessionEvents::screenUnlocked, &SessionEvents::screenLocked}));
}

TEST_F(SessionEventsTest, SignalsFromAnotherSenderAreIgnored)
{
    start();
    // A third connection that owns neither name, so the monitors' sender filters drop everything
    // it sends.
    auto impostor = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), "impostor");
    send(impostor, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", {true});
    send(impostor, "/org/freedesktop/ScreenSaver", "org.freedesktop.ScreenSaver", "ActiveChanged", {true});
    send(impostor, sessionPath, "org.freedesktop.login1.Session", "Lock", {});
    // The real service speaks last; only its signal arrives.
    send(service, "/org/freedesktop/login1", "org.freedesktop.login1.Manager", "PrepareForSleep", {false});
    EXPECT_TRUE(seenExactly({&SessionEvents::didWake}));
    // Lets events run with a condition that never holds, so any stray signal that arrived late
    // would show in the count below.
    waitFor([] { return false; }, 100);
    EXPECT_EQ(seen.size(), 1);
    QDBusConnection::disconnectFromBus("impostor");
}

TEST_F(SessionEventsTest, LogindsIdleHintIsTheScreensWhereNothingElseTells)
{
    start("2", ScreenPowerSource::logindIdleHint);
    const QString session = "org.freedesktop.login1.Session";
    // The repeated true matches the stored state and is dropped, so one sleep and one wake are
    // announced.
    for (bool idle : {true, true, false})
        send(service, sessionPath, "org.freedesktop.DBus.Properties", "PropertiesChanged",
             {session, QVariantMap{{"IdleHint", idle}}, QStringList{}});
    EXPECT_TRUE(seenExactly({&SessionEvents::screensDidSleep, &SessionEvents::screensDidWake}));
}

// Sets the X server's DPMS level as a power manager would.
void forceDpms(const std::string &display, uint16_t level)
{
    xcb_connection_t *c = xcb_connect(display.c_str(), nullptr);
    // Enabled first, because the monitor reads disabled DPMS as screens on whatever the level.
    xcb_dpms_enable(c);
    xcb_dpms_force_level(c, level);
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // round trip: applied
    xcb_disconnect(c);
}

TEST(DpmsMonitor, AnnouncesEachChangeOnceAndIgnoresUnansweredPolls)
{
    std::optional<bool> level = false;
    // The lambda supplies the level in place of an X server, with nullopt standing for a poll that
    // got no answer; the long interval leaves the polling to the explicit poll() calls.
    DpmsMonitor monitor([&] { return level; }, 60000);
    QList<bool> changes;
    QObject::connect(&monitor, &DpmsMonitor::asleepChanged, [&](bool asleep) { changes << asleep; });
    // Trace: false matches the starting state, true is announced, true again is silent, nullopt
    // changes nothing, and false is announced, giving true then false.
    for (std::optional<bool> next : {std::optional<bool>(false), std::optional<bool>(true), std::optional<bool>(true),
                                     std::optional<bool>(), std::optional<bool>(false)}) {
        level = next;
        monitor.poll();
    }
    EXPECT_EQ(changes, (QList<bool>{true, false}));
}

TEST(DpmsMonitor, ReadsTheLevelFromInfoNotifyEvents)
{
    // The extension opcode handed to asleepFromEvent; each built event carries it at byte 1 unless
    // a case changes it.
    constexpr std::uint8_t opcode = 147;
    const auto event = [](std::uint8_t type, std::uint8_t extension, std::uint16_t evtype, std::uint16_t level,
                          bool enabled) {
        // A 32-byte event with type at byte 0, extension at byte 1, event type at bytes 8 and 9,
        // power level at bytes 16 and 17 and the enabled flag at byte 18, all in host byte order.
        std::array<std::uint8_t, 32> e{};
        e[0] = type;
        e[1] = extension;
        std::memcpy(&e[8], &evtype, 2);
        std::memcpy(&e[16], &level, 2);
        e[18] = enabled;
        return e;
    };
    const struct {
        std::array<std::uint8_t, 32> event;
        std::optional<bool> asleep;
    } cases[] = {
        {event(XCB_GE_GENERIC, opcode, 0, XCB_DPMS_DPMS_MODE_OFF, true), true},
        {event(XCB_GE_GENERIC, opcode, 0, XCB_DPMS_DPMS_MODE_STANDBY, true), true},
        {event(XCB_GE_GENERIC | 0x80, opcode, 0, XCB_DPMS_DPMS_MODE_SUSPEND, true), true}, // sent by a client
        {event(XCB_GE_GENERIC, opcode, 0, XCB_DPMS_DPMS_MODE_ON, true), false},
        {event(XCB_GE_GENERIC, opcode, 0, XCB_DPMS_DPMS_MODE_OFF, false), false}, // DPMS off: screens on
        {event(XCB_GE_GENERIC, opcode + 1, 0, XCB_DPMS_DPMS_MODE_OFF, true), std::nullopt}, // another extension
        {event(XCB_GE_GENERIC, opcode, 1, XCB_DPMS_DPMS_MODE_OFF, true), std::nullopt},
        {event(XCB_EXPOSE, opcode, 0, XCB_DPMS_DPMS_MODE_OFF, true), std::nullopt},
    };
    // nullopt expected means the monitor must not read the event at all, whether because of its
    // type, its extension or its event type.
    for (const auto &c : cases)
        EXPECT_EQ(DpmsMonitor::asleepFromEvent(c.event.data(), opcode), c.asleep);
}

TEST(DpmsMonitor, ScreensSleepAndWakeWithThePowerLevel)
{
    if (!VirtualDisplay::available())
        GTEST_SKIP() << "Xvfb missing";
    VirtualDisplay display;
    DpmsMonitor monitor(QByteArray::fromStdString(display.name()), 60000);
    if (!monitor.isAvailable())
        GTEST_SKIP() << "this X server offers no DPMS";
    QList<bool> changes;
    QObject::connect(&monitor, &DpmsMonitor::asleepChanged, [&](bool asleep) { changes << asleep; });

    forceDpms(display.name(), XCB_DPMS_DPMS_MODE_OFF);
    monitor.poll();
    // The second poll sees the same level and adds nothing, so changes ends as exactly one sleep
    // and one wake.
    monitor.poll(); // no change, no second announcement
    forceDpms(display.name(), XCB_DPMS_DPMS_MODE_ON);
    monitor.poll();
    EXPECT_EQ(changes, (QList<bool>{true, false}));
}

TEST(QuitOnSignals, TerminationSignalsEndTheEventLoopInOrder)
{
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // A fresh instance each round; its destructor restores the default handlers and closes the
        // sockets before the next signal is tried.
        QuitOnSignals quit;
        bool aboutToQuit = false;
        auto c = QObject::connect(qApp, &QCoreApplication::aboutToQuit, [&] { aboutToQuit = true; });
        // Queued so the signal is raised only once exec is running and the notifier can read the
        // number and call quit().
        QMetaObject::invokeMethod(qApp, [signal] { ::raise(signal); }, Qt::QueuedConnection);
        // quit() ends this exec with status 0; aboutToQuit must have run on the way out.
        EXPECT_EQ(QCoreApplication::exec(), 0);
        EXPECT_TRUE(aboutToQuit) << signal;
        QObject::disconnect(c);
    }
}

} // namespace

#include "SessionEventsTest.moc"
