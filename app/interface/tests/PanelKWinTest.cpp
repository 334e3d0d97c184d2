// Vorelo's panels on KDE Plasma's Wayland session (KWin, started headless): KWin puts the tray's
// panel where the tray's activation says the icon is, inside the work area and out of the task bar
// and the window switcher; the eye-break panel appears without keeping the keyboard from the window
// in use; and the break screen runs without a stream of refusals from Qt's Wayland platform.
#include "platform/windows/kwin/KWinScript.hpp"
#include "tests/support/HeadlessCompositor.hpp"
#include "tests/support/WaitFor.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRect>
#include <gtest/gtest.h>
#include <memory>

using namespace vorelo;
using namespace vorelo::testing;

namespace {

// Tells the test what KWin makes of the session's windows whenever one comes, goes or changes:
// {windows: [[pid, x, y, width, height, skipTaskbar, skipSwitcher, keepAbove, active, skipPager,
//            onAllDesktops]...],
//  activated: [pid of each window made active, in order]}.
const char *const watcher = R"JS(
(function () {
    const ws = workspace;
    const activated = [];
    function windows() { return ws.windowList ? ws.windowList() : ws.clientList(); }
    function report() {
        const list = [];
        for (const w of windows()) {
            const g = w.frameGeometry;
            list.push([w.pid, g.x, g.y, g.width, g.height, w.skipTaskbar, w.skipSwitcher, w.keepAbove, w.active,
                       w.skipPager, w.onAllDesktops]);
        }
        callDBus(SERVICE, "/report", "app.vorelo.test.Report", "Report", JSON.stringify({windows: list, activated: activated}));
    }
    const changes = ["frameGeometryChanged", "skipTaskbarChanged", "skipSwitcherChanged", "keepAboveChanged",
                     "skipPagerChanged", "desktopsChanged", "desktopChanged"];
    function watch(w) { for (const c of changes) if (w[c]) w[c].connect(report); }
    for (const w of windows()) watch(w);
    (ws.windowAdded || ws.clientAdded).connect(function (w) { watch(w); report(); });
    (ws.windowRemoved || ws.clientRemoved).connect(report);
    (ws.windowActivated || ws.clientActivated).connect(function (w) { activated.push(w ? w.pid : 0); report(); });
    report();
})();
)JS";

struct Placed {
    QRect frame;
    bool skipTaskbar = false, skipSwitcher = false, keepAbove = false, active = false, skipPager = false,
         onAllDesktops = false;
};

struct Reports : QDBusVirtualObject {
    QJsonObject last;
    bool reported = false;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        if (message.member() != QLatin1String("Report"))
            return false;
        last = QJsonDocument::fromJson(message.arguments().value(0).toString().toUtf8()).object();
        reported = true;
        return true;
    }
    QString introspect(const QString &) const override { return {}; }

    // The windows of a process.
    std::vector<Placed> of(qint64 pid) const
    {
        std::vector<Placed> found;
        for (const auto &entry : last.value(QLatin1String("windows")).toArray()) {
            const QJsonArray w = entry.toArray();
            if (w.at(0).toInteger() == pid)
                found.push_back({QRect(w.at(1).toInt(), w.at(2).toInt(), w.at(3).toInt(), w.at(4).toInt()), w.at(5).toBool(),
                                 w.at(6).toBool(), w.at(7).toBool(), w.at(8).toBool(), w.at(9).toBool(), w.at(10).toBool()});
        }
        return found;
    }
    std::optional<Placed> onlyWindowOf(qint64 pid) const
    {
        const auto found = of(pid);
        return found.size() == 1 ? std::optional(found.front()) : std::nullopt;
    }
    std::vector<qint64> activated() const
    {
        std::vector<qint64> pids;
        for (const auto &pid : last.value(QLatin1String("activated")).toArray())
            pids.push_back(pid.toInteger());
        return pids;
    }
    std::string describe() const { return QJsonDocument(last).toJson(QJsonDocument::Compact).toStdString(); }
};

// A headless KWin with the watcher loaded. Skips the test where KWin cannot run.
class PanelsOnKWin : public ::testing::Test {
protected:
    static constexpr int width = 1280, height = 720;

    void SetUp() override
    {
        kwin_ = std::make_unique<HeadlessCompositor>(HeadlessCompositor::Kind::kwin,
                                                     std::vector<HeadlessCompositor::Size>{{width, height}}, withXwayland_);
        if (!kwin_->started())
            GTEST_SKIP() << kwin_->whyNot();
        bus_ = QDBusConnection::connectToBus(QString::fromStdString(kwin_->busAddress()), "panel-kwin");
        ASSERT_TRUE(bus_.registerVirtualObject("/report", &reports_));
        QString source = QString::fromUtf8(watcher);
        source.replace(QLatin1String("SERVICE"), KWinScript::quoted(bus_.baseService()));
        script_ = std::make_unique<KWinScript>(bus_, source, 30'000);
        ASSERT_TRUE(script_->isRunning()) << kwin_->log();
        ASSERT_TRUE(waitFor([&] { return reports_.reported; }));
    }

    void TearDown() override
    {
        script_.reset();
        others_.clear();
        if (kwin_ && kwin_->started()) {
            bus_.unregisterObject("/report");
            QDBusConnection::disconnectFromBus("panel-kwin");
        }
    }

    std::vector<std::string> environment() const
    {
        auto env = kwin_->clientEnvironment();
        env.push_back(withXwayland_ ? "QT_QPA_PLATFORM=xcb" : "QT_QPA_PLATFORM=wayland");
        return env;
    }

    // Starts the tray probe; returns its tray item's bus name.
    QString startTray(Subprocess &probe)
    {
        const auto ready = probe.readLine();
        EXPECT_TRUE(ready && ready->rfind("ready ", 0) == 0) << kwin_->log();
        return ready && ready->size() > 6 ? QString::fromStdString(ready->substr(6)) : QString();
    }

    // As a click on the tray icon at (x, y) does.
    void activate(const QString &item, int x, int y)
    {
        auto call = QDBusMessage::createMethodCall(item, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate");
        call << x << y;
        bus_.call(call, QDBus::NoBlock);
    }

    // Another program of the session (a window, a desktop panel), shown.
    Subprocess &startOther(std::vector<std::string> arguments)
    {
        arguments.insert(arguments.begin(), VORELO_WAYLAND_TEST_CLIENT);
        others_.push_back(std::make_unique<Subprocess>(arguments, kwin_->clientEnvironment()));
        const auto ready = others_.back()->readLine();
        EXPECT_EQ(ready.value_or("(nothing)"), "ready") << kwin_->log();
        return *others_.back();
    }

    // The desktop's own panel across the whole screen; leaves it out of the work area.
    void startDesktopPanel(int panelHeight, int y)
    {
        Subprocess &panel = startOther({"kde-panel", std::to_string(width), std::to_string(panelHeight), std::to_string(y)});
        ASSERT_TRUE(waitFor([&] { return !reports_.of(panel.pid()).empty(); })) << reports_.describe();
    }

    bool withXwayland_ = false;
    std::unique_ptr<HeadlessCompositor> kwin_;
    QDBusConnection bus_{QString()};
    Reports reports_;
    std::unique_ptr<KWinScript> script_;
    std::vector<std::unique_ptr<Subprocess>> others_;
};

TEST_F(PanelsOnKWin, TrayPanelOpensWhereTheTraySaysOutOfTaskBarAndSwitcher)
{
    Subprocess probe({VORELO_PANEL_PROBE}, environment());
    const QString item = startTray(probe);
    ASSERT_FALSE(item.isEmpty());
    const auto outOfTheWay = [](const Placed &p) { return p.skipTaskbar && p.skipSwitcher && p.keepAbove; };
    const QRect screen(0, 0, width, height);

    // An icon near the bottom-right corner (a panel along the bottom): just above it.
    activate(item, 1000, 700);
    EXPECT_TRUE(waitFor([&] {
        const auto p = reports_.onlyWindowOf(probe.pid());
        return p && outOfTheWay(*p) && screen.contains(p->frame) && p->frame.left() <= 1000 && p->frame.right() >= 1000
               && p->frame.bottom() < 700 && p->frame.bottom() > 670;
    })) << reports_.describe();

    // The same icon again closes it; an icon at the top-left (a panel along the top) opens it below.
    activate(item, 1000, 700);
    ASSERT_TRUE(waitFor([&] { return reports_.of(probe.pid()).empty(); })) << reports_.describe();
    activate(item, 40, 12);
    EXPECT_TRUE(waitFor([&] {
        const auto p = reports_.onlyWindowOf(probe.pid());
        return p && outOfTheWay(*p) && p->frame.left() == 0 && p->frame.top() > 12 && p->frame.top() < 40;
    })) << reports_.describe();
}

// Qt cannot tell a Wayland client where the desktop's panels are: the tray's panel, opened from an
// icon on Plasma's panel along the bottom, ends above that panel, not over it.
TEST_F(PanelsOnKWin, TrayPanelStaysInsideTheWorkArea)
{
    constexpr int panelHeight = 44;
    startDesktopPanel(panelHeight, height - panelHeight);
    Subprocess probe({VORELO_PANEL_PROBE}, environment());
    const QString item = startTray(probe);
    ASSERT_FALSE(item.isEmpty());
    // Where a click on an icon in the middle of that panel is.
    activate(item, 1000, height - panelHeight / 2);
    const QRect workArea(0, 0, width, height - panelHeight);
    EXPECT_TRUE(waitFor([&] {
        const auto p = reports_.onlyWindowOf(probe.pid());
        return p && p->keepAbove && workArea.contains(p->frame) && p->frame.left() <= 1000 && p->frame.right() >= 1000
               && p->frame.bottom() > workArea.bottom() - 40;
    })) << reports_.describe();
}

// The eye-break panel appears while the user types into another window: the keyboard stays (or goes
// back at once) with that window, and the panel stays clear of a panel along the top.
TEST_F(PanelsOnKWin, EyeBreakLeavesTheKeyboardWithTheWindowInUse)
{
    constexpr int panelHeight = 36;
    startDesktopPanel(panelHeight, 0);
    Subprocess &work = startOther({"window", "app.vorelo.test.Work"});
    ASSERT_TRUE(waitFor([&] {
        const auto w = reports_.onlyWindowOf(work.pid());
        return w && w->active;
    })) << "the window in use has the keyboard: " << reports_.describe();

    Subprocess probe({VORELO_PANEL_PROBE, "eye-break"}, environment());
    std::optional<std::string> line;
    while ((line = probe.readLine()) && *line != "ready") {
    }
    ASSERT_TRUE(line) << kwin_->log();
    // Settled: the panel is shown and the last window made active is the one in use. Where KWin made
    // the panel active as it appeared, that came first.
    EXPECT_TRUE(waitFor([&] {
        const auto panel = reports_.onlyWindowOf(probe.pid());
        const auto w = reports_.onlyWindowOf(work.pid());
        const auto activated = reports_.activated();
        return panel && !panel->active && w && w->active && !activated.empty() && activated.back() == work.pid()
               && panel->keepAbove && panel->frame.top() >= panelHeight;
    })) << reports_.describe();
}

// Qt's Wayland platform cannot change a window's opacity and warns at each attempt: the break screen
// does not ask.
TEST_F(PanelsOnKWin, BreakScreenAsksNothingThePlatformRefuses)
{
    Subprocess probe({VORELO_PANEL_PROBE, "overlays"}, environment());
    std::vector<std::string> messages;
    std::optional<std::string> line;
    while ((line = probe.readLine()) && *line != "ready")
        messages.push_back(*line);
    ASSERT_TRUE(line) << kwin_->log();
    for (const std::string &message : messages)
        EXPECT_EQ(message.find("opacity"), std::string::npos) << message;
}


// Plasma without Qt's Wayland support: the tray's panel is an X11 window of XWayland, and KWin keeps
// it out of the task bar, pager and switcher and on every desktop each time it opens.
class PanelsOnKWinXwayland : public PanelsOnKWin {
protected:
    PanelsOnKWinXwayland() { withXwayland_ = true; }
};

TEST_F(PanelsOnKWinXwayland, TrayPanelOpensOutOfTheTaskBarOnEveryDesktop)
{
    Subprocess probe({VORELO_PANEL_PROBE}, environment());
    const QString item = startTray(probe);
    ASSERT_FALSE(item.isEmpty());
    const auto outOfTheWay = [](const Placed &p) {
        return p.skipTaskbar && p.skipSwitcher && p.skipPager && p.keepAbove && p.onAllDesktops;
    };
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        activate(item, 1000, 700);
        EXPECT_TRUE(waitFor([&] {
            const auto p = reports_.onlyWindowOf(probe.pid());
            return p && outOfTheWay(*p);
        })) << reports_.describe();
        activate(item, 1000, 700);
        ASSERT_TRUE(waitFor([&] { return reports_.of(probe.pid()).empty(); })) << reports_.describe();
    }
}

} // namespace
