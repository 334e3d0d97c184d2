/*
 * Runs the Wayland window backends and the GNOME inhibitor check against real or fake
 * counterparts: a headless sway or KWin compositor, and a private D-Bus with a fake session
 * manager. Each compositor test skips when its compositor cannot start. It opens other programs'
 * windows as subprocesses and reads the backend back through front() and covers(). Compositor
 * reports arrive some time after a change, so each change is awaited inside waitFor rather than
 * checked once.
 */
#include "platform/windows/gnome/GnomeIdleInhibitors.hpp"
#include "platform/windows/kwin/KWinWindowSystem.hpp"
#include "platform/windows/wlroots/ForeignToplevelWindowSystem.hpp"
#include "tests/support/HeadlessCompositor.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/WaitFor.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QThread>
#include <algorithm>
#include <gtest/gtest.h>

using namespace vorelo;
using namespace vorelo::testing;
using Kind = HeadlessCompositor::Kind;

namespace {

// Passed to the backends as our own application id; windows with this id must be attributed to
// ownPid or left out of the inhibitor count.
const QString ownAppId = "app.vorelo.Vorelo";
// A made-up positive process id, so a window reported with it can only have come from the own-app
// mapping, never from a sway key, which is negative.
constexpr qint64 ownPid = 4242;

// Another program's window on the compositor, on screen once this returns.
std::unique_ptr<Subprocess> openWindow(HeadlessCompositor &compositor, const std::string &appId, bool fullScreen)
{
    // VORELO_WAYLAND_TEST_CLIENT is the helper program run as argv[0]; its arguments ask for a
    // window with the given app id, and a trailing fullscreen asks for full screen.
    std::vector<std::string> argv = {VORELO_WAYLAND_TEST_CLIENT, "window", appId};
    if (fullScreen)
        argv.push_back("fullscreen");
    // The subprocess gets the compositor's client environment, so it connects to this headless
    // compositor and not to the session's.
    auto window = std::make_unique<Subprocess>(argv, compositor.clientEnvironment());
    // The helper prints ready once its window is up; on any other line the compositor log is
    // printed, and since EXPECT is non-fatal the window is still returned.
    EXPECT_EQ(window->readLine(), "ready") << compositor.log();
    return window;
}

// The frontmost application's windows and the screen sizes, as the busy check reads them.
struct Front {
    // The frontmost application's key: a real process id, ownPid, or on sway a negative key
    // derived from the app id.
    qint64 pid = 0;
    // One entry per layer-0 window of that application; an entry is empty when the backend knows
    // no size, as for non-full-screen windows on sway.
    std::vector<std::optional<QSizeF>> sizes;
};
// Returns nullopt when nothing is frontmost, otherwise that pid with the sizes of its layer-0
// windows; docks and other raised windows are left out.
std::optional<Front> front(WindowSystem &windows)
{
    const auto app = windows.frontmostApplication();
    if (!app)
        return std::nullopt;
    Front f{app->pid, {}};
    for (const WindowInfo &w : windows.onScreenWindows())
        if (w.ownerPid == app->pid && w.layer == 0)
            f.sizes.push_back(w.size);
    return f;
}

// True when any of the application's windows is exactly as large as some screen, e.g. a 1280x720
// window against screens {1280x720, 800x600}; unknown sizes never match.
bool covers(const Front &f, const std::vector<QSizeF> &screens)
{
    return std::any_of(f.sizes.begin(), f.sizes.end(), [&](const auto &size) {
        return size && std::find(screens.begin(), screens.end(), *size) != screens.end();
    });
}

TEST(ForeignToplevelWindowSystem, SwayTellsTheActiveWindowAndItsFullScreenOutput)
{
    // Two outputs of different sizes, so screenSizes is checked for both values and their order.
    HeadlessCompositor sway(Kind::sway, {{1280, 720}, {800, 600}});
    if (!sway.started())
        GTEST_SKIP() << sway.whyNot();
    ForeignToplevelWindowSystem windows(ownAppId, ownPid, QByteArray::fromStdString(sway.socket()));
    ASSERT_TRUE(windows.isAvailable());
    const auto screens = windows.screenSizes().value_or(std::vector<QSizeF>{});
    EXPECT_EQ(screens, (std::vector<QSizeF>{{1280, 720}, {800, 600}}));
    // No helper window is open yet, so nothing is active.
    EXPECT_FALSE(windows.frontmostApplication());

    auto player = openWindow(sway, "org.example.Player", true);
    // On sway full screen is seen only as a window size equal to its output, so covering a screen
    // shows the player went full screen.
    ASSERT_TRUE(waitFor([&] { auto f = front(windows); return f && covers(*f, screens); }));
    // Sway gives no process ids; the derived key is kept to tell the next front window apart from
    // the player.
    const qint64 playerKey = front(windows)->pid;
    EXPECT_LT(playerKey, 0) << "no process id is invented";

    // sway keeps the focus on a full-screen window while it lasts.
    player.reset();
    // The player is closed first so the editor can take the focus; the wait ends once the front
    // key differs from the player's.
    auto editor = openWindow(sway, "org.example.Editor", false);
    ASSERT_TRUE(waitFor([&] { auto f = front(windows); return f && f->pid != playerKey; }));
    // Not full screen, so on sway its size is unknown and it covers no screen.
    EXPECT_FALSE(covers(*front(windows), screens));

    // Our own windows carry our process id, so the busy check can leave them out.
    auto own = openWindow(sway, ownAppId.toStdString(), true);
    // The app id matches ownAppId, so the key is ownPid and not a derived negative one.
    EXPECT_TRUE(waitFor([&] { auto f = front(windows); return f && f->pid == ownPid; }));
}

TEST(KWinWindowSystem, KWinReportsTheActiveWindowItsSizeAndTheScreens)
{
    // Two equal screens, both of which KWin must list.
    HeadlessCompositor kwin(Kind::kwin, {{1280, 720}, {1280, 720}});
    if (!kwin.started())
        GTEST_SKIP() << kwin.whyNot();
    // A named connection to the compositor's own session bus; the name is what disconnectFromBus
    // releases at the end.
    auto bus = QDBusConnection::connectToBus(QString::fromStdString(kwin.busAddress()), "kwin-windows");
    // KWin must own its bus name before the backend is built.
    ASSERT_TRUE(waitFor([&] { return bus.interface()->isServiceRegistered("org.kde.KWin").value(); }));
    KWinWindowSystem windows(bus);
    ASSERT_TRUE(windows.isAvailable()) << kwin.log();
    // KWin's first report arrives after construction, so screen sizes are read only once one has
    // come in.
    ASSERT_TRUE(waitFor([&] { return windows.hasReport(); })) << kwin.log();
    const auto screens = windows.screenSizes().value_or(std::vector<QSizeF>{});
    EXPECT_EQ(screens, (std::vector<QSizeF>{{1280, 720}, {1280, 720}}));

    auto player = openWindow(kwin, "org.example.Player", true);
    ASSERT_TRUE(waitFor([&] {
        auto f = front(windows);
        // KWin gives real process ids, so the front pid is compared with the player subprocess's.
        return f && f->pid == player->pid() && covers(*f, screens);
    })) << kwin.log();

    auto editor = openWindow(kwin, "org.example.Editor", false);
    ASSERT_TRUE(waitFor([&] { auto f = front(windows); return f && f->pid == editor->pid(); }));
    EXPECT_FALSE(covers(*front(windows), screens));
    // Unlike sway, KWin reports ordinary window sizes: the helper's plain window is 400x300.
    EXPECT_EQ(front(windows)->sizes.front(), QSizeF(400, 300));

    // Anyone else on the bus may call us; only KWin is heard.
    auto impostor = QDBusConnection::connectToBus(QString::fromStdString(kwin.busAddress()), "impostor");
    // Addressed to the backend's own bus name, path and interface, with a report that names window
    // 1 as front and screen-sized.
    auto call = QDBusMessage::createMethodCall(bus.baseService(), "/app/vorelo/KWinWindows/1", "app.vorelo.KWinWindows", "Update");
    call << R"({"front":[1,false],"windows":[[1,0,1280,720]],"screens":[[1280,720]]})";
    // Sent from a different connection, so its sender is not KWin.
    QDBusPendingCall pending = impostor.asyncCall(call);
    ASSERT_TRUE(waitFor([&] { return pending.isFinished(); }));
    // Had the report been accepted the front pid would be 1; it stays the editor's.
    EXPECT_EQ(front(windows)->pid, editor->pid());
    QDBusConnection::disconnectFromBus("impostor");
    QDBusConnection::disconnectFromBus("kwin-windows");
}

TEST(KWinWindowSystem, AMalformedReportChangesNothing)
{
    // A backend on an unconnected bus, fed reports directly through apply.
    KWinWindowSystem windows{QDBusConnection(QString())};
    // Valid as a whole though one window entry and one screen entry are malformed; the checks
    // below show the bad window kept without an owner and the bad screen dropped.
    ASSERT_TRUE(windows.apply(R"({"front":[7,false],"windows":[[7,0,800,600],["x"]],"screens":[[800,600],[1]]})"));
    for (const char *bad : {"", "[]", "{", "nonsense"})
        EXPECT_FALSE(windows.apply(bad)) << bad;
    // Still the state of the one accepted report.
    EXPECT_EQ(windows.frontmostApplication()->pid, 7);
    ASSERT_EQ(windows.onScreenWindows().size(), 2u);
    EXPECT_EQ(windows.onScreenWindows()[0].size, QSizeF(800, 600));
    EXPECT_FALSE(windows.onScreenWindows()[1].ownerPid);
    EXPECT_EQ(windows.screenSizes(), (std::vector<QSizeF>{{800, 600}}));
}

// GNOME's session manager as far as the inhibitor check asks it, on its own thread.
class FakeSessionManager : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.SessionManager")
public:
    // Written only on the manager's thread, where GetInhibitors reads it.
    QList<QDBusObjectPath> paths;
public slots:
    // Exported through ExportAllSlots as the GetInhibitors method, returning the object paths of
    // the current inhibitors.
    QList<QDBusObjectPath> GetInhibitors() { return paths; }
};
class FakeInhibitor : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.gnome.SessionManager.Inhibitor")
public:
    // One inhibitor object whose app id and flag bits GetAppId and GetFlags return.
    FakeInhibitor(QString id, uint f) : appId(std::move(id)), flags(f) {}
    QString appId;
    uint flags;
public slots:
    QString GetAppId() { return appId; }
    uint GetFlags() { return flags; }
};

TEST(GnomeIdleInhibitors, CountsIdleInhibitionsOfOtherPrograms)
{
    PrivateBus bus;
    auto client = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), "inhibitors-client");
    // With no session manager on the bus the check must answer false, not fail.
    EXPECT_FALSE(GnomeIdleInhibitors(client, ownAppId).heldByAnotherProgram()) << "no session manager";

    QThread thread;
    // heldByAnotherProgram answers synchronously on the test thread, so the fake objects are
    // served from this other thread.
    thread.start();
    auto server = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), "session-manager");
    FakeSessionManager manager;
    manager.moveToThread(&thread);
    ASSERT_TRUE(server.registerObject("/org/gnome/SessionManager", &manager, QDBusConnection::ExportAllSlots));
    // Registered after the object, so the service answers as soon as its name appears.
    ASSERT_TRUE(server.registerService("org.gnome.SessionManager"));

    struct Case {
        const char *name;
        std::vector<std::pair<QString, uint>> inhibitors;
        bool held;
    };
    // Going by the case names, flag 8 is the bit for keeping the screen awake; only inhibitors
    // with it from another program make the result true, and our id counts as ours with or without
    // .desktop.
    const Case cases[] = {
        {"none", {}, false},
        {"a player keeps the screen awake", {{"org.example.Player", 8}}, true},
        {"a download only holds off logout and suspend", {{"org.example.Download", 1 | 4}}, false},
        {"our own inhibition", {{ownAppId + ".desktop", 8}}, false},
        {"ours and a presentation's", {{ownAppId, 8}, {"org.example.Slides", 8 | 4}}, true},
    };
    std::vector<std::unique_ptr<FakeInhibitor>> objects;
    for (const Case &c : cases) {
        QList<QDBusObjectPath> paths;
        for (const auto &[id, flags] : c.inhibitors) {
            // Numbered by the count of all objects made so far, so paths stay unique across cases;
            // earlier cases' objects stay registered but are no longer listed.
            const QString path = QString("/org/gnome/SessionManager/Inhibitor%1").arg(objects.size());
            objects.push_back(std::make_unique<FakeInhibitor>(id, flags));
            objects.back()->moveToThread(&thread);
            ASSERT_TRUE(server.registerObject(path, objects.back().get(), QDBusConnection::ExportAllSlots));
            paths << QDBusObjectPath(path);
        }
        // The list is replaced on the manager's thread and the call waits for that, so the next
        // query sees this case's list.
        QMetaObject::invokeMethod(&manager, [&manager, paths] { manager.paths = paths; }, Qt::BlockingQueuedConnection);
        EXPECT_EQ(GnomeIdleInhibitors(client, ownAppId).heldByAnotherProgram(), c.held) << c.name;
    }
    // The server connection is dropped before its thread stops.
    QDBusConnection::disconnectFromBus("session-manager");
    thread.quit();
    thread.wait();
    QDBusConnection::disconnectFromBus("inhibitors-client");
}

} // namespace

#include "WaylandWindowSystemTest.moc"
