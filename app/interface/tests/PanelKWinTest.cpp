// The tray panel on KDE Plasma's Wayland session (KWin, started headless): KWin puts it where the
// tray's activation says the icon is, and keeps it out of the task bar and the window switcher.
#include "platform/windows/kwin/KWinScript.hpp"
#include "tests/support/HeadlessCompositor.hpp"
#include "tests/support/WaitFor.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRect>
#include <gtest/gtest.h>

using namespace vorelo;
using namespace vorelo::testing;

namespace {

// Tells the test what KWin makes of the probe's windows: [x, y, width, height, skipTaskbar,
// skipSwitcher, keepAbove] each, whenever one comes, goes or changes.
const char *const watcher = R"JS(
(function () {
    const ws = workspace;
    function windows() { return ws.windowList ? ws.windowList() : ws.clientList(); }
    function report() {
        const list = [];
        for (const w of windows()) {
            if (w.pid !== PID) continue;
            const g = w.frameGeometry;
            list.push([g.x, g.y, g.width, g.height, w.skipTaskbar, w.skipSwitcher, w.keepAbove]);
        }
        callDBus(SERVICE, "/report", "app.vorelo.test.Report", "Report", JSON.stringify(list));
    }
    const changes = ["frameGeometryChanged", "skipTaskbarChanged", "skipSwitcherChanged", "keepAboveChanged"];
    function watch(w) { for (const c of changes) if (w[c]) w[c].connect(report); }
    for (const w of windows()) watch(w);
    (ws.windowAdded || ws.clientAdded).connect(function (w) { watch(w); report(); });
    (ws.windowRemoved || ws.clientRemoved).connect(report);
    report();
})();
)JS";

struct Reports : QDBusVirtualObject {
    QJsonArray windows;
    bool reported = false;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &) override
    {
        if (message.member() != QLatin1String("Report"))
            return false;
        windows = QJsonDocument::fromJson(message.arguments().value(0).toString().toUtf8()).array();
        reported = true;
        return true;
    }
    QString introspect(const QString &) const override { return {}; }
};

struct Placed {
    QRect frame;
    bool skipTaskbar = false, skipSwitcher = false, keepAbove = false;
};

std::optional<Placed> onlyWindow(const Reports &reports)
{
    if (reports.windows.size() != 1)
        return std::nullopt;
    const QJsonArray w = reports.windows.at(0).toArray();
    return Placed{QRect(w.at(0).toInt(), w.at(1).toInt(), w.at(2).toInt(), w.at(3).toInt()), w.at(4).toBool(),
                  w.at(5).toBool(), w.at(6).toBool()};
}

std::string describe(const Reports &reports)
{
    return QJsonDocument(reports.windows).toJson(QJsonDocument::Compact).toStdString();
}

TEST(PanelOnKWin, OpensWhereTheTraySaysOutOfTaskBarAndSwitcher)
{
    HeadlessCompositor kwin(HeadlessCompositor::Kind::kwin, {{1280, 720}});
    if (!kwin.started())
        GTEST_SKIP() << kwin.whyNot();
    auto env = kwin.clientEnvironment();
    env.push_back("QT_QPA_PLATFORM=wayland");
    Subprocess probe({VORELO_PANEL_PROBE}, env);
    const auto ready = probe.readLine();
    ASSERT_TRUE(ready && ready->rfind("ready ", 0) == 0) << kwin.log();
    const QString item = QString::fromStdString(ready->substr(6));

    auto bus = QDBusConnection::connectToBus(QString::fromStdString(kwin.busAddress()), "panel-kwin");
    Reports reports;
    ASSERT_TRUE(bus.registerVirtualObject("/report", &reports));
    QString source = QString::fromUtf8(watcher);
    source.replace(QLatin1String("PID"), QString::number(probe.pid()));
    source.replace(QLatin1String("SERVICE"), KWinScript::quoted(bus.baseService()));
    KWinScript script(bus, source, 30'000);
    ASSERT_TRUE(script.isRunning()) << kwin.log();
    ASSERT_TRUE(waitFor([&] { return reports.reported; }));

    const auto activate = [&](int x, int y) {
        auto call = QDBusMessage::createMethodCall(item, "/StatusNotifierItem", "org.kde.StatusNotifierItem", "Activate");
        call << x << y;
        bus.call(call, QDBus::NoBlock);
    };
    const auto outOfTheWay = [](const Placed &p) { return p.skipTaskbar && p.skipSwitcher && p.keepAbove; };
    const QRect screen(0, 0, 1280, 720);

    // An icon near the bottom-right corner (a panel along the bottom): just above it.
    activate(1000, 700);
    EXPECT_TRUE(waitFor([&] {
        const auto p = onlyWindow(reports);
        return p && outOfTheWay(*p) && screen.contains(p->frame) && p->frame.left() <= 1000 && p->frame.right() >= 1000
               && p->frame.bottom() < 700 && p->frame.bottom() > 670;
    })) << describe(reports);

    // The same icon again closes it; an icon at the top-left (a panel along the top) opens it below.
    activate(1000, 700);
    ASSERT_TRUE(waitFor([&] { return reports.windows.isEmpty(); })) << describe(reports);
    activate(40, 12);
    EXPECT_TRUE(waitFor([&] {
        const auto p = onlyWindow(reports);
        return p && outOfTheWay(*p) && p->frame.left() == 0 && p->frame.top() > 12 && p->frame.top() < 40;
    })) << describe(reports);
    bus.unregisterObject("/report");
    QDBusConnection::disconnectFromBus("panel-kwin");
}

} // namespace
