/*
 * Probes the running session and turns what it finds into one backend choice per concern. The
 * session data comes from environment variables, from which of a fixed set of desktop services own
 * a name on the session bus, and from the globals a short-lived Wayland connection lists.
 * chooseBackends depends only on the DesktopSession it is given, so tests can pass sessions they
 * build by hand. sessionBackends runs probe and then chooseBackends once per process and keeps the
 * result. For each concern the first source that the session offers wins, in a fixed order that
 * puts X11 first unless the session is Wayland.
 */
#include "platform/desktop/DesktopSession.hpp"
#include "platform/wayland/WaylandClient.hpp"

#include <QDBusConnectionInterface>
#include <QGuiApplication>

namespace vorelo {

namespace {
const QString mutterIdle = QStringLiteral("org.gnome.Mutter.IdleMonitor");
const QString mutterDisplay = QStringLiteral("org.gnome.Mutter.DisplayConfig");
const QString gnomeSession = QStringLiteral("org.gnome.SessionManager");
const QString kwin = QStringLiteral("org.kde.KWin");
} // namespace

const QStringList DesktopSession::knownBusNames = {mutterIdle, mutterDisplay, gnomeSession, kwin};

bool DesktopSession::isWayland() const
{
    // Either sign is enough: WAYLAND_DISPLAY set with an empty XDG_SESSION_TYPE, or the type
    // "wayland" with no socket, both count as Wayland, so DISPLAY then never selects the X11
    // sources.
    return !waylandDisplay.isEmpty() || sessionType == QLatin1String("wayland");
}

DesktopSession DesktopSession::probe(QDBusConnection sessionBus)
{
    DesktopSession s;
    s.sessionType = qEnvironmentVariable("XDG_SESSION_TYPE");
    s.waylandDisplay = qEnvironmentVariable("WAYLAND_DISPLAY");
    s.x11Display = qEnvironmentVariable("DISPLAY");
    s.currentDesktop = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    // platformName is asked only of a QGuiApplication; under a plain QCoreApplication or with no
    // application object, qtPlatform stays empty and no stacking source is chosen.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        s.qtPlatform = QGuiApplication::platformName();
    // Each name costs one synchronous call on the bus; without a connection, busNames stays empty
    // and every bus-based choice falls through.
    if (const auto *bus = sessionBus.isConnected() ? sessionBus.interface() : nullptr)
        for (const QString &name : knownBusNames)
            if (bus->isServiceRegistered(name).value())
                s.busNames.insert(name);
    if (!s.waylandDisplay.isEmpty()) {
        // The connection lives only for this block, and only the interface names of its globals
        // are kept.
        const WaylandClient client(s.waylandDisplay.toLocal8Bit());
        for (const auto &g : client.globals())
            s.waylandGlobals.insert(g.interface);
    }
    return s;
}

Backends chooseBackends(const DesktopSession &s)
{
    Backends b;
    // Under Wayland the X server is XWayland, which sees only its own clients: its idle counter, DPMS
    // level and window list say nothing of the session.
    const bool x11 = !s.isWayland() && !s.x11Display.isEmpty();
    const auto bus = [&](const QString &name) { return s.busNames.contains(name); };
    const auto global = [&](const char *name) { return s.waylandGlobals.contains(QByteArray(name)); };

    // When KWin offers both ext_idle_notifier_v1 and org_kde_kwin_idle, the ext protocol wins
    // because it is tested first; with nothing found, idle stays none.
    if (x11)
        b.idle = IdleSource::x11ScreenSaver;
    else if (bus(mutterIdle))
        b.idle = IdleSource::mutterIdleMonitor;
    else if (global("ext_idle_notifier_v1"))
        b.idle = IdleSource::extIdleNotify;
    else if (global("org_kde_kwin_idle"))
        b.idle = IdleSource::kdeIdle;

    // Unlike the other concerns, screens always ends with a value, and the logind idle hint is the
    // last resort.
    if (x11)
        b.screens = ScreenPowerSource::dpms;
    else if (bus(mutterDisplay))
        b.screens = ScreenPowerSource::mutterPowerSave;
    else if (global("org_kde_kwin_dpms_manager"))
        b.screens = ScreenPowerSource::kwinDpms;
    else
        b.screens = ScreenPowerSource::logindIdleHint;

    if (x11)
        b.fullScreen = FullScreenSource::x11WindowList;
    else if (bus(kwin))
        b.fullScreen = FullScreenSource::kwinScript;
    else if (global("zwlr_foreign_toplevel_manager_v1"))
        b.fullScreen = FullScreenSource::wlrForeignToplevel;
    else if (bus(gnomeSession))
        b.fullScreen = FullScreenSource::gnomeInhibitors;

    // Our windows follow Qt's platform: through XWayland the X11 hints still reach the compositor.
    if (s.qtPlatform == QLatin1String("xcb"))
        b.stacking = StackingSource::x11Hints;
    else if (s.qtPlatform == QLatin1String("wayland") && bus(kwin))
        b.stacking = StackingSource::kwinScript;
    // True only for Qt's native Wayland platform; through XWayland (xcb) the overlays still set
    // their own geometry.
    b.overlaysAskFullScreen = s.qtPlatform == QLatin1String("wayland");
    return b;
}

const Backends &sessionBackends()
{
    // A function-local static is initialised once even with concurrent callers, so only the first
    // call pays for the bus queries and the Wayland connection.
    static const Backends backends = chooseBackends(DesktopSession::probe());
    return backends;
}

} // namespace vorelo
