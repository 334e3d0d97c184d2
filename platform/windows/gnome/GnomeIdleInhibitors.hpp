#pragma once
#include "platform/windows/WindowSystem.hpp"

#include <QDBusConnection>
#include <QString>

namespace vorelo {

// GNOME's session manager keeps every idle inhibition of the session: those asked of it directly, and
// those of org.freedesktop.ScreenSaver and of the desktop portal, which GNOME hands on to it. Players
// and presentation programs hold one while they show full screen; GNOME tells nothing else of them.
class GnomeIdleInhibitors final : public IdleInhibitors {
public:
    // ownAppId: inhibitions of this application do not count.
    GnomeIdleInhibitors(QDBusConnection sessionBus, QString ownAppId, int timeoutMs = 250);
    bool heldByAnotherProgram() override;

private:
    QDBusConnection bus_;
    QString ownAppId_;
    int timeoutMs_;
};

} // namespace vorelo
