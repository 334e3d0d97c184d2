#include "platform/session/screensaver/ScreenSaverMonitor.hpp"

namespace vorelo {

ScreenSaverMonitor::ScreenSaverMonitor(QDBusConnection sessionBus, QObject *parent) : QObject(parent)
{
    const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
    // Desktops publish the interface at one of these two paths; only the name's owner is heard.
    for (const QString &path : {QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")})
        sessionBus.connect(service, path, service, QStringLiteral("ActiveChanged"), this, SLOT(onActiveChanged(bool)));
}

void ScreenSaverMonitor::onActiveChanged(bool active)
{
    emit activeChanged(active);
}

} // namespace vorelo
