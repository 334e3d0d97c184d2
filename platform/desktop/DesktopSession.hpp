#pragma once
#include <QByteArray>
#include <QDBusConnection>
#include <QSet>
#include <QString>
#include <QStringList>

namespace vorelo {

// What the running session offers, as far as choosing the platform backends needs: its environment,
// the desktop services that answer on the session bus and the globals of its Wayland compositor.
struct DesktopSession {
    QString sessionType;    // XDG_SESSION_TYPE
    QString waylandDisplay; // WAYLAND_DISPLAY
    QString x11Display;     // DISPLAY
    QString currentDesktop; // XDG_CURRENT_DESKTOP
    QString qtPlatform;     // the Qt platform our windows use ("xcb", "wayland", "offscreen"…)
    QSet<QString> busNames; // those of knownBusNames that have an owner
    QSet<QByteArray> waylandGlobals;

    // The bus names whose presence changes a choice.
    static const QStringList knownBusNames;

    // A Wayland session (even when our own windows go through XWayland).
    bool isWayland() const;

    // This process's session: the environment, the session bus and a short-lived Wayland connection.
    static DesktopSession probe(QDBusConnection sessionBus = QDBusConnection::sessionBus());
};

enum class IdleSource { x11ScreenSaver, mutterIdleMonitor, extIdleNotify, kdeIdle, none };
enum class ScreenPowerSource { dpms, mutterPowerSave, kwinDpms, logindIdleHint };
enum class FullScreenSource { x11WindowList, kwinScript, wlrForeignToplevel, gnomeInhibitors, none };
// How our panels are kept above other windows and on every workspace.
enum class StackingSource { x11Hints, kwinScript, none };

struct Backends {
    IdleSource idle = IdleSource::none;
    ScreenPowerSource screens = ScreenPowerSource::logindIdleHint;
    FullScreenSource fullScreen = FullScreenSource::none;
    StackingSource stacking = StackingSource::none;
    // Overlays ask the compositor for full screen on their output (Wayland clients cannot place
    // themselves) instead of setting their own geometry.
    bool overlaysAskFullScreen = false;

    bool operator==(const Backends &) const = default;
};

Backends chooseBackends(const DesktopSession &session);

// The session's choice, probed once per process.
const Backends &sessionBackends();

} // namespace vorelo
