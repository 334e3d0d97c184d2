/*
 * Builds the Linux SessionEvents from monitors it owns and folds their signals into the base
 * class's announcements. logind's PrepareForSleep becomes willSleep or didWake directly. logind's
 * lock requests and LockedHint, and the screensaver's ActiveChanged, all feed setLocked. Whichever
 * screen source options.screens picks feeds setScreensAsleep. Both setters keep the last state, so
 * a repeat from the same source or another one announces nothing. forThisSession fills the options
 * from the environment and the process.
 */
#include "platform/session/linux/LinuxSessionEvents.hpp"
#include "platform/session/dpms/DpmsMonitor.hpp"
#include "platform/session/kwin/KWinDpmsMonitor.hpp"
#include "platform/session/logind/LogindMonitor.hpp"
#include "platform/session/mutter/MutterPowerSaveMonitor.hpp"
#include "platform/session/screensaver/ScreenSaverMonitor.hpp"

#include <unistd.h>

namespace vorelo {

LinuxSessionEvents::LinuxSessionEvents(QDBusConnection systemBus, QDBusConnection sessionBus, Options options,
                                       QObject *parent)
    : SessionEvents(parent),
      logind_(std::make_unique<LogindMonitor>(std::move(systemBus), options.sessionId, options.pid)),
      screenSaver_(std::make_unique<ScreenSaverMonitor>(sessionBus))
{
    // start true means the system is about to suspend, false that it has resumed; unlike lock and
    // screens, these are passed on without deduplication.
    connect(logind_.get(), &LogindMonitor::prepareForSleep, this, [this](bool start) {
        if (start)
            emit willSleep();
        else
            emit didWake();
    });
    // Lock and unlock from two sources share the single locked_ flag: a logind Lock followed by
    // the screensaver's ActiveChanged(true) announces screenLocked once.
    connect(logind_.get(), &LogindMonitor::lockChanged, this, &LinuxSessionEvents::setLocked);
    connect(screenSaver_.get(), &ScreenSaverMonitor::activeChanged, this, &LinuxSessionEvents::setLocked);

    // With watchScreens off no screen monitor is made or connected, so screensDidSleep and
    // screensDidWake are never emitted.
    if (!options.watchScreens)
        return;
    switch (options.screens) {
    case ScreenPowerSource::dpms:
        // Without a named display and without DISPLAY no DpmsMonitor is made, which leaves dpms()
        // null and the screens unwatched.
        if (!options.displayName.isEmpty() || !qEnvironmentVariableIsEmpty("DISPLAY")) {
            dpms_ = std::make_unique<DpmsMonitor>(options.displayName, options.dpmsPollMs);
            connect(dpms_.get(), &DpmsMonitor::asleepChanged, this, &LinuxSessionEvents::setScreensAsleep);
        }
        break;
    case ScreenPowerSource::mutterPowerSave:
        // sessionBus was already copied into the screensaver monitor above, so moving it here is
        // its last use.
        mutter_ = std::make_unique<MutterPowerSaveMonitor>(std::move(sessionBus));
        connect(mutter_.get(), &MutterPowerSaveMonitor::asleepChanged, this, &LinuxSessionEvents::setScreensAsleep);
        break;
    case ScreenPowerSource::kwinDpms:
        kwinDpms_ = std::make_unique<KWinDpmsMonitor>(options.waylandSocket);
        connect(kwinDpms_.get(), &KWinDpmsMonitor::asleepChanged, this, &LinuxSessionEvents::setScreensAsleep);
        break;
    case ScreenPowerSource::logindIdleHint:
        // No extra monitor is needed: the idle hint comes from the session that logind_ already
        // watches, once its path is resolved.
        connect(logind_.get(), &LogindMonitor::idleHintChanged, this, &LinuxSessionEvents::setScreensAsleep);
        break;
    }
}

LinuxSessionEvents::~LinuxSessionEvents() = default;

void LinuxSessionEvents::setScreensAsleep(bool asleep)
{
    // Example: sleep, sleep, wake emits screensDidSleep and then screensDidWake; the second sleep
    // matches screensAsleep_ and returns. An initial false is silent because the flag starts
    // false.
    if (asleep == screensAsleep_)
        return;
    screensAsleep_ = asleep;
    if (asleep)
        emit screensDidSleep();
    else
        emit screensDidWake();
}

void LinuxSessionEvents::setLocked(bool locked)
{
    // Same rule as for the screens: locked_ starts false, so an unlock that arrives first
    // announces nothing.
    if (locked == locked_)
        return;
    locked_ = locked;
    if (locked)
        emit screenLocked();
    else
        emit screenUnlocked();
}

std::unique_ptr<LinuxSessionEvents> LinuxSessionEvents::forThisSession(QObject *parent)
{
    Options options;
    options.sessionId = qEnvironmentVariable("XDG_SESSION_ID");
    options.pid = static_cast<quint32>(::getpid());
    // The remaining options keep their defaults: screens watched, DPMS polled every 2000 ms, and
    // the X display and Wayland socket taken from the environment.
    options.screens = sessionBackends().screens;
    return std::make_unique<LinuxSessionEvents>(QDBusConnection::systemBus(), QDBusConnection::sessionBus(), options,
                                                parent);
}

} // namespace vorelo
