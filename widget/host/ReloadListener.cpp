/*
 * Subscribes at construction to the application's reload signal from its bus name, and records
 * whether that worked. Every signal heard is passed on as reloadRequested. The destructor
 * unsubscribes only when the subscription succeeded.
 */
#include "widget/host/ReloadListener.hpp"

#include "platform/widgetcenter/dbus/DBusWidgetCenter.hpp"

namespace vorelo {

ReloadListener::ReloadListener(QDBusConnection bus, const QString &applicationName, QObject *parent)
    : QObject(parent), bus_(std::move(bus)), service_(applicationName)
{
    // A disconnected bus is not asked at all, and listening stays false.
    listening_ = bus_.isConnected() &&
                 bus_.connect(service_, QString::fromLatin1(DBusWidgetCenter::path),
                              QString::fromLatin1(DBusWidgetCenter::interface),
                              QString::fromLatin1(DBusWidgetCenter::member), this, SLOT(onSignal()));
}

ReloadListener::~ReloadListener()
{
    // Only a subscription that was made is removed.
    if (listening_)
        bus_.disconnect(service_, QString::fromLatin1(DBusWidgetCenter::path),
                        QString::fromLatin1(DBusWidgetCenter::interface),
                        QString::fromLatin1(DBusWidgetCenter::member), this, SLOT(onSignal()));
}

void ReloadListener::onSignal()
{
    emit reloadRequested();
}

} // namespace vorelo
