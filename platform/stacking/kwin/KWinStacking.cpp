/*
 * Builds a KWin script from a JavaScript template by replacing its placeholders with this
 * process's PID, the window's title and the stacking, position, listing and once flags, then loads
 * it over the session D-Bus. The script arranges each matching window already present, and also
 * each matching window added later, unless once is set and one was found. A ScriptHolder child of
 * the window keeps the script for the window's lifetime. A new arrangement first deletes the
 * previous holder, so a window has at most one.
 */
#include "platform/stacking/kwin/KWinStacking.hpp"
#include "platform/windows/kwin/KWinScript.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QWindow>
#include <memory>

namespace vorelo {

namespace {

// The upper-case words are placeholders that arrange() replaces as plain text. In place(), the
// window moves to position first and is then clamped into the work area of the output it landed
// on, but only when above. For example, x 1900 and width 300 on a 1920-wide area starting at 0
// become min(1900, 1620) = 1620.
const char *const arranger = R"JS(
(function () {
    const ws = workspace;
    const pid = PID, title = TITLE, above = ABOVE, position = POSITION, listed = LISTED, once = ONCE;
    // KWin 5 speaks of clients where KWin 6 speaks of windows.
    const activeKey = ("activeWindow" in ws) ? "activeWindow" : "activeClient";
    const maximizeArea = (typeof KWin !== "undefined" && KWin.MaximizeArea !== undefined) ? KWin.MaximizeArea : 2;
    // Qt may add the application's name to the title.
    function ours(w) { return !!w && w.pid === pid && (w.caption === title || w.caption.indexOf(title + " ") === 0); }
    function place(w) {
        const g = w.frameGeometry;
        let x = position[0], y = position[1];
        w.frameGeometry = {x: x, y: y, width: g.width, height: g.height};
        if (!above) return;
        // Inside the work area of the output it went to: a Wayland client does not know where the
        // desktop's own panels are.
        const a = ws.clientArea(maximizeArea, w);
        x = Math.max(a.x, Math.min(x, a.x + a.width - g.width));
        y = Math.max(a.y, Math.min(y, a.y + a.height - g.height));
        if (x !== position[0] || y !== position[1])
            w.frameGeometry = {x: x, y: y, width: g.width, height: g.height};
    }
    function arrange(w) {
        if (!ours(w)) return false;
        if (above) w.keepAbove = true; else w.keepBelow = true;
        w.onAllDesktops = true;
        w.skipTaskbar = !listed;
        w.skipPager = true;
        w.skipSwitcher = !listed;
        if (position) place(w);
        return true;
    }
    // A listed window does not take the keyboard by itself: when KWin gives it the keyboard as it
    // appears, the keyboard goes back to the window that had it. Later (Alt+Tab, a click) it keeps it.
    let previous = null, appearing = null;
    if (listed) {
        if (!ours(ws[activeKey])) previous = ws[activeKey];
        (ws.windowActivated || ws.clientActivated).connect(function (w) {
            if (!w) return;
            if (!ours(w)) {
                previous = w;
                appearing = null;
            } else if (w === appearing) {
                appearing = null;
                giveBack();
            }
        });
        (ws.windowRemoved || ws.clientRemoved).connect(function (w) {
            if (w === previous) previous = null;
            if (w === appearing) appearing = null;
        });
    }
    function giveBack() { if (previous && !previous.minimized) ws[activeKey] = previous; }
    function appeared(w) {
        if (!listed || !ours(w)) return;
        if (w === ws[activeKey]) {
            giveBack();
        } else {
            appearing = w;
        }
    }
    let arranged = false;
    for (const w of (ws.windowList ? ws.windowList() : ws.clientList())) arranged = arrange(w) || arranged;
    // Arranged once: the window shown now, or else the next one shown.
    if (once && arranged) return;
    const added = ws.windowAdded || ws.clientAdded;
    const onAdded = function (w) {
        if (!arrange(w)) return;
        appeared(w);
        if (once) added.disconnect(onAdded);
    };
    added.connect(onAdded);
})();
)JS";

// Unloads the script with the window.
class ScriptHolder : public QObject {
public:
    // The object name lets arrange() find and delete this holder among the window's direct
    // children.
    ScriptHolder(std::unique_ptr<KWinScript> script, QObject *parent) : QObject(parent), script_(std::move(script))
    {
        setObjectName(name);
    }
    static constexpr const char *name = "vorelo-kwin-arrangement";

private:
    // Owned by the holder, so it goes when the window or the next arrange() deletes the holder.
    std::unique_ptr<KWinScript> script_;
};

// One arrangement per window: a new one replaces the last.
void arrange(QWindow &window, Stacking stacking, std::optional<QPoint> position, Switcher switcher, bool once)
{
    QString source = QString::fromUtf8(arranger);
    source.replace(QLatin1String("PID"), QString::number(QCoreApplication::applicationPid()));
    source.replace(QLatin1String("ABOVE"), stacking == Stacking::above ? QStringLiteral("true") : QStringLiteral("false"));
    source.replace(QLatin1String("LISTED"), switcher == Switcher::listed ? QStringLiteral("true") : QStringLiteral("false"));
    source.replace(QLatin1String("ONCE"), once ? QStringLiteral("true") : QStringLiteral("false"));
    // A position becomes a two-element array, so (100, 40) gives [100, 40]. Without a position it
    // is null, and the script never calls place().
    source.replace(QLatin1String("POSITION"), position ? QStringLiteral("[%1, %2]").arg(position->x()).arg(position->y())
                                                       : QStringLiteral("null"));
    // Last, so that nothing in the title is taken for a placeholder.
    source.replace(QLatin1String("TITLE"), KWinScript::quoted(window.title()));
    // Drops the window's previous holder, and its script with it, before the new script is loaded.
    qDeleteAll(window.findChildren<QObject *>(QString::fromLatin1(ScriptHolder::name), Qt::FindDirectChildrenOnly));
    auto script = std::make_unique<KWinScript>(QDBusConnection::sessionBus(), source);
    // A script that did not start is freed with the unique_ptr when the function returns, and the
    // window is left with no arrangement.
    if (script->isRunning())
        new ScriptHolder(std::move(script), &window);
}

} // namespace

void kwinKeepOnAllDesktops(QWindow &window, Stacking stacking, std::optional<QPoint> position, Switcher switcher)
{
    // With once false, the script keeps arranging each matching window KWin adds for as long as it
    // stays loaded.
    arrange(window, stacking, position, switcher, false);
}

void kwinPlacePopup(QWindow &window, QPoint position)
{
    // With once true, the script stops after one window: the one shown now, or else the next one
    // added.
    arrange(window, Stacking::above, position, Switcher::skipped, true);
}

} // namespace vorelo
