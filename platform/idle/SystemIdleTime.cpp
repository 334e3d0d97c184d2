#include "platform/idle/IdleTime.hpp"
#include "platform/idle/mutter/MutterIdleTime.hpp"
#include "platform/idle/x11/XcbIdleTime.hpp"

#include <QDebug>

namespace vorelo {

std::unique_ptr<IdleTime> makeSystemIdleTime()
{
    // Under Wayland, X clients see only the idle time of XWayland's own clients.
    const bool wayland = !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
    if (!wayland && !qEnvironmentVariableIsEmpty("DISPLAY")) {
        auto x = std::make_unique<XcbIdleTime>();
        if (x->isAvailable())
            return x;
    }
    auto mutter = std::make_unique<MutterIdleTime>(QDBusConnection::sessionBus());
    if (mutter->isAvailable())
        return mutter;
    qInfo("No idle-time source in this session; time away from the keyboard is not counted as a break.");
    return std::make_unique<NoIdleTime>();
}

} // namespace vorelo
