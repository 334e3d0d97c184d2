/*
 * Tracks the notification server's Inhibited property from three inputs: owner changes of the
 * service name, PropertiesChanged signals and asynchronous Get calls. Each input bumps a shared
 * generation counter, so a Get answer that arrives after a newer read or a pushed value is
 * dropped. Every result goes through setState, which emits only on a real change.
 */
#include "platform/focus/freedesktop/NotificationInhibited.hpp"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>

namespace vorelo {

namespace {
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
const QString properties = QStringLiteral("org.freedesktop.DBus.Properties");
const QString inhibited = QStringLiteral("Inhibited");
} // namespace

NotificationInhibited::NotificationInhibited(QDBusConnection bus, QObject *parent)
    : DoNotDisturb(parent), bus_(std::move(bus))
{
    watcher_ = new QDBusServiceWatcher(service, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                // An empty new owner means the server left; bumping the generation discards any
                // Get still in flight.
                if (newOwner.isEmpty()) {
                    ++readGeneration_;
                    setState(std::nullopt);
                } else {
                    read();
                }
            });
    // Qt matches the signal's sender against the current owner of the name.
    bus_.connect(service, path, properties, QStringLiteral("PropertiesChanged"), this,
                 SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
    read();
}

void NotificationInhibited::read()
{
    QDBusMessage get = QDBusMessage::createMethodCall(service, path, properties, QStringLiteral("Get"));
    get << interface << inhibited;
    // Reading must not launch a server through bus activation; with none running the call fails
    // and the state becomes none.
    get.setAutoStartService(false);
    // Example: a read starts with generation 3; a pushed value then bumps it to 4, so the reply
    // tagged 3 is ignored.
    const quint64 generation = ++readGeneration_;
    auto *call = new QDBusPendingCallWatcher(bus_.asyncCall(get, 5000), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this, call, generation] {
        call->deleteLater();
        if (generation != readGeneration_)
            return;
        QDBusPendingReply<QDBusVariant> reply = *call;
        // A failed call, such as one to a server without the property, and a value that is not a
        // bool both give none.
        const QVariant value = reply.isError() ? QVariant() : reply.value().variant();
        if (value.metaType() == QMetaType::fromType<bool>())
            setState(value.toBool());
        else
            setState(std::nullopt);
    });
}

void NotificationInhibited::onPropertiesChanged(const QString &iface, const QVariantMap &changed,
                                                const QStringList &invalidated)
{
    if (iface != interface)
        return;
    const auto it = changed.find(inhibited);
    if (it != changed.end() && it->metaType() == QMetaType::fromType<bool>()) {
        ++readGeneration_;
        setState(it->toBool());
    } else if (it != changed.end() || invalidated.contains(inhibited)) {
        read();
    }
}

void NotificationInhibited::setState(std::optional<bool> state)
{
    if (state == state_)
        return;
    state_ = state;
    emit stateChanged();
}

} // namespace vorelo
