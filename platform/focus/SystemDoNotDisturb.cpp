/*
 * Builds the desktop's merged Do-Not-Disturb: the notification-server source always, and the GNOME
 * banners source only when the session environment names GNOME.
 */
#include "platform/focus/SystemDoNotDisturb.hpp"

#include "platform/focus/AnyDoNotDisturb.hpp"
#include "platform/focus/freedesktop/NotificationInhibited.hpp"
#include "platform/focus/gnome/GnomeShowBanners.hpp"

namespace vorelo {

DoNotDisturb *makeSystemDoNotDisturb(QDBusConnection sessionBus, QObject *parent)
{
    auto *any = new AnyDoNotDisturb(parent);
    any->add(new NotificationInhibited(std::move(sessionBus)));
    if (GnomeShowBanners::isGnomeSession())
        any->add(new GnomeShowBanners);
    return any;
}

} // namespace vorelo
