/*
 * Tracks Mutter's PowerSaveMode as a screens-asleep flag. The constructor subscribes to property
 * changes and then fetches the current value once. Both paths go through take, which turns the
 * integer into asleep or awake and announces only real changes.
 */
#include "platform/session/mutter/MutterPowerSaveMonitor.hpp"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

namespace vorelo {

namespace {
const QString service = QStringLiteral("org.gnome.Mutter.DisplayConfig");
const QString path = QStringLiteral("/org/gnome/Mutter/DisplayConfig");
const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
} // namespace

MutterPowerSaveMonitor::MutterPowerSaveMonitor(QDBusConnection sessionBus, QObject *parent)
    : QObject(parent), bus_(std::move(sessionBus))
{
    // Subscribed before the Get is sent, so a change made while the Get is in flight still
    // arrives.
    bus_.connect(service, path, properties, QStringLiteral("PropertiesChanged"), this,
                 SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    auto get = QDBusMessage::createMethodCall(service, path, properties, QStringLiteral("Get"));
    get << service << QStringLiteral("PowerSaveMode");
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(get), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *w;
        if (!reply.isError())
            take(reply.value().variant());
    });
}

void MutterPowerSaveMonitor::onPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
{
    if (interface != service)
        return;
    // A change that touches only other properties leaves asleep_ as it is.
    if (const auto it = changed.constFind(QStringLiteral("PowerSaveMode")); it != changed.cend())
        take(*it);
}

void MutterPowerSaveMonitor::take(const QVariant &mode)
{
    bool ok = false;
    // A value that does not convert to an integer sets ok false and is dropped along with negative
    // modes.
    const int value = mode.toInt(&ok);
    // -1: Mutter does not know (no monitor can tell); nothing changes.
    if (!ok || value < 0)
        return;
    // Example: mode 3 gives asleep true and mode 0 gives false; an initial 0 matches asleep_ false
    // and emits nothing.
    const bool asleep = value != 0;
    if (asleep == asleep_)
        return;
    asleep_ = asleep;
    emit asleepChanged(asleep);
}

} // namespace vorelo
