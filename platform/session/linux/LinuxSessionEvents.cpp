#include "platform/session/linux/LinuxSessionEvents.hpp"
#include "platform/session/dpms/DpmsMonitor.hpp"
#include "platform/session/logind/LogindMonitor.hpp"
#include "platform/session/screensaver/ScreenSaverMonitor.hpp"

#include <unistd.h>

namespace vorelo {

LinuxSessionEvents::LinuxSessionEvents(QDBusConnection systemBus, QDBusConnection sessionBus, Options options,
                                       QObject *parent)
    : SessionEvents(parent),
      logind_(std::make_unique<LogindMonitor>(std::move(systemBus), options.sessionId, options.pid)),
      screenSaver_(std::make_unique<ScreenSaverMonitor>(std::move(sessionBus)))
{
    connect(logind_.get(), &LogindMonitor::prepareForSleep, this, [this](bool start) {
        if (start)
            emit willSleep();
        else
            emit didWake();
    });
    connect(logind_.get(), &LogindMonitor::lockChanged, this, &LinuxSessionEvents::setLocked);
    connect(screenSaver_.get(), &ScreenSaverMonitor::activeChanged, this, &LinuxSessionEvents::setLocked);

    const bool x11 = !options.displayName.isEmpty() || !qEnvironmentVariableIsEmpty("DISPLAY");
    if (options.watchDpms && x11) {
        dpms_ = std::make_unique<DpmsMonitor>(options.displayName, options.dpmsPollMs);
        connect(dpms_.get(), &DpmsMonitor::asleepChanged, this, [this](bool asleep) {
            if (asleep)
                emit screensDidSleep();
            else
                emit screensDidWake();
        });
    }
}

LinuxSessionEvents::~LinuxSessionEvents() = default;

void LinuxSessionEvents::setLocked(bool locked)
{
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
    // Under Wayland the X display (if any) is XWayland's, whose DPMS level means nothing.
    options.watchDpms = qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    return std::make_unique<LinuxSessionEvents>(QDBusConnection::systemBus(), QDBusConnection::sessionBus(), options,
                                                parent);
}

} // namespace vorelo
