/*
 * Runs a reporting script inside KWin that watches the active window, the workspace and the
 * screens, and calls Update on this object over the session bus whenever its JSON report differs
 * from the last one it sent. Update accepts only calls from the current owner of org.kde.KWin and
 * hands the text to apply. apply parses the frontmost application, that application's windows on
 * the current desktop, and the screen sizes, then replaces all three together. The getters only
 * return what the last accepted report held; KWin is never asked on demand.
 */
#include "platform/windows/kwin/KWinWindowSystem.hpp"
#include "platform/windows/kwin/KWinScript.hpp"

#include <QDBusConnectionInterface>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>

namespace vorelo {

namespace {

// Works with the scripting names of Plasma 5 (clients) and Plasma 6 (windows).
const char *const reporter = R"JS(
(function () {
    const ws = workspace;
    let last = "";
    function windows() { return ws.windowList ? ws.windowList() : ws.clientList(); }
    function active() { return ws.activeWindow !== undefined ? ws.activeWindow : ws.activeClient; }
    function onCurrentDesktop(w) {
        if (w.onAllDesktops) return true;
        if (w.desktops !== undefined) return w.desktops.indexOf(ws.currentDesktop) >= 0;
        return w.desktop === ws.currentDesktop;
    }
    function layer(w) {
        if (w.dock) return 20;
        if (!(w.normalWindow || w.dialog)) return 101;
        return w.keepAbove ? 3 : 0;
    }
    function screens() {
        if (ws.screens !== undefined)
            return ws.screens.map(function (s) { return [s.geometry.width, s.geometry.height]; });
        const out = [];
        for (let i = 0; i < ws.numScreens; ++i) {
            const r = ws.clientArea(KWin.ScreenArea, i, ws.currentDesktop);
            out.push([r.width, r.height]);
        }
        return out;
    }
    function report() {
        const a = active();
        const list = [];
        if (a) {
            for (const w of windows()) {
                if (w.pid !== a.pid || w.minimized || w.desktopWindow || !onCurrentDesktop(w)) continue;
                const g = w.frameGeometry;
                list.push([w.pid, layer(w), g.width, g.height]);
            }
        }
        const text = JSON.stringify({front: a ? [a.pid, !!a.desktopWindow] : null, windows: list, screens: screens()});
        if (text === last) return;
        last = text;
        callDBus(SERVICE, PATH, "app.vorelo.KWinWindows", "Update", text);
    }
    const changes = ["fullScreenChanged", "frameGeometryChanged", "minimizedChanged", "desktopChanged",
                     "desktopsChanged", "keepAboveChanged"];
    function watch(w) { for (const c of changes) if (w[c]) w[c].connect(report); }
    for (const w of windows()) watch(w);
    (ws.windowAdded || ws.clientAdded).connect(function (w) { watch(w); report(); });
    (ws.windowRemoved || ws.clientRemoved).connect(report);
    (ws.windowActivated || ws.clientActivated).connect(report);
    ws.currentDesktopChanged.connect(report);
    if (ws.screensChanged) ws.screensChanged.connect(report);
    if (ws.numberScreensChanged) ws.numberScreensChanged.connect(report);
    report();
})();
)JS";

// Gives each object its own object path, /app/vorelo/KWinWindows/1, /2 and so on, so several can
// be registered on one connection.
std::atomic<int> instances{0};

} // namespace

KWinWindowSystem::KWinWindowSystem(QDBusConnection sessionBus)
    : bus_(std::move(sessionBus)), path_(QStringLiteral("/app/vorelo/KWinWindows/%1").arg(++instances))
{
    // Only Q_SCRIPTABLE slots are exported, so Update is the one method reachable over the bus; on
    // either failure no script is started and isAvailable stays false.
    if (!bus_.isConnected() || !bus_.registerObject(path_, this, QDBusConnection::ExportScriptableSlots))
        return;
    QString source = QString::fromUtf8(reporter);
    // Fills the script's SERVICE and PATH placeholders with JavaScript literals of this
    // connection's unique name and this object's path, so the script's callbacks reach exactly
    // this object.
    source.replace(QLatin1String("SERVICE"), KWinScript::quoted(bus_.baseService()));
    source.replace(QLatin1String("PATH"), KWinScript::quoted(path_));
    script_ = std::make_unique<KWinScript>(bus_, source);
}

KWinWindowSystem::~KWinWindowSystem()
{
    // The unload request goes out before the path is unregistered.
    script_.reset();
    if (bus_.isConnected())
        bus_.unregisterObject(path_);
}

bool KWinWindowSystem::isAvailable() const
{
    return script_ && script_->isRunning();
}

std::optional<std::vector<QSizeF>> KWinWindowSystem::screenSizes()
{
    // Before KWin's first report there are no sizes of its own, so the application's screens
    // serve.
    if (!reported_)
        return std::nullopt;
    return screens_;
}

void KWinWindowSystem::Update(const QString &json)
{
    // Only KWin runs our script; anyone else on the bus could call this too.
    const auto *iface = bus_.interface();
    // A direct call not made over D-Bus is ignored, as is any sender other than the current owner
    // of org.kde.KWin; with no owner the lookup yields an empty name, which no sender has.
    if (!calledFromDBus() || !iface || message().service() != iface->serviceOwner(QStringLiteral("org.kde.KWin")).value())
        return;
    // updated is emitted only for reports that apply accepted.
    if (apply(json))
        emit updated();
}

bool KWinWindowSystem::apply(const QString &json)
{
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    // Text that is not a JSON object is rejected and the held state stays as it was; any object,
    // even {}, is accepted and counts as a report.
    if (!doc.isObject())
        return false;
    const QJsonObject o = doc.object();
    // Only JSON numbers count; strings, booleans and null read as unknown.
    const auto number = [](const QJsonValue &v) { return v.isDouble() ? std::optional<double>(v.toDouble()) : std::nullopt; };

    std::optional<FrontmostApplication> front;
    // front must be [pid, isDesktop] with a numeric pid; the script's null for no active window
    // reads as an empty array, so nothing is frontmost. Example: [4321, false] gives pid 4321, not
    // the desktop.
    if (const QJsonArray f = o.value(QLatin1String("front")).toArray(); f.size() == 2 && number(f[0]))
        front = FrontmostApplication{qint64(*number(f[0])), f[1].toBool()};
    std::vector<WindowInfo> windows;
    for (const QJsonValue &v : o.value(QLatin1String("windows")).toArray()) {
        const QJsonArray w = v.toArray();
        WindowInfo info;
        // An entry that is not [pid, layer, width, height] still adds a window with every field
        // unknown, so the list keeps the script's order and count.
        if (w.size() == 4) {
            if (const auto pid = number(w[0]))
                info.ownerPid = qint64(*pid);
            if (const auto layer = number(w[1]))
                info.layer = qint64(*layer);
            // A size needs both numbers: [4321, 0, 800, 600] gives owner 4321, layer 0 and 800 by
            // 600.
            if (number(w[2]) && number(w[3]))
                info.size = QSizeF(*number(w[2]), *number(w[3]));
        }
        windows.push_back(info);
    }
    std::vector<QSizeF> screens;
    // Malformed screen entries are dropped rather than kept as unknown.
    for (const QJsonValue &v : o.value(QLatin1String("screens")).toArray())
        if (const QJsonArray s = v.toArray(); s.size() == 2 && number(s[0]) && number(s[1]))
            screens.emplace_back(*number(s[0]), *number(s[1]));

    // All three are replaced together, after parsing is done, so readers never see parts of two
    // reports.
    front_ = front;
    windows_ = std::move(windows);
    screens_ = std::move(screens);
    reported_ = true;
    return true;
}

} // namespace vorelo
