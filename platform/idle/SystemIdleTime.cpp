/*
 * Picks the idle-time backend that the desktop session reports and returns it only if it can reach
 * its source. A backend that cannot, or a session with no source, yields a NoIdleTime after one
 * info line, and no other backend is tried in its place.
 */
#include "platform/desktop/DesktopSession.hpp"
#include "platform/idle/IdleTime.hpp"
#include "platform/idle/mutter/MutterIdleTime.hpp"
#include "platform/idle/wayland/WaylandIdleTime.hpp"
#include "platform/idle/x11/XcbIdleTime.hpp"

#include <QDebug>

namespace vorelo {

std::unique_ptr<IdleTime> makeSystemIdleTime()
{
    switch (sessionBackends().idle) {
    case IdleSource::x11ScreenSaver:
        if (auto x = std::make_unique<XcbIdleTime>(); x->isAvailable())
            return x;
        break;
    case IdleSource::mutterIdleMonitor:
        if (auto mutter = std::make_unique<MutterIdleTime>(QDBusConnection::sessionBus()); mutter->isAvailable())
            return mutter;
        break;
    case IdleSource::extIdleNotify:
    // Both Wayland protocols share one backend.
    case IdleSource::kdeIdle:
        if (auto wayland = std::make_unique<WaylandIdleTime>(); wayland->isAvailable())
            return wayland;
        break;
    case IdleSource::none:
        break;
    }
    qInfo("No idle-time source in this session; time away from the keyboard is not counted as a break.");
    return std::make_unique<NoIdleTime>();
}

} // namespace vorelo
