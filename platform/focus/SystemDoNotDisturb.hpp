#pragma once
#include "platform/focus/DoNotDisturb.hpp"

#include <QDBusConnection>

namespace vorelo {

// The desktop's Do-Not-Disturb: the notification server's Inhibited property wherever a server
// offers it, and GNOME's banners setting in a GNOME session.
DoNotDisturb *makeSystemDoNotDisturb(QDBusConnection sessionBus, QObject *parent = nullptr);

} // namespace vorelo
