/*
 * Sends the widget reload news as a D-Bus signal with no arguments, from whichever session-bus
 * connection it was given, so the sender's name is that connection's.
 */
#include "platform/widgetcenter/dbus/DBusWidgetCenter.hpp"

#include <QDBusMessage>

namespace vorelo {

DBusWidgetCenter::DBusWidgetCenter(QDBusConnection bus) : bus_(std::move(bus)) {}

void DBusWidgetCenter::reloadAllTimelines()
{
    bus_.send(QDBusMessage::createSignal(QString::fromLatin1(path), QString::fromLatin1(interface),
                                         QString::fromLatin1(member)));
}

} // namespace vorelo
