/*
 * Watches logind on the system bus and re-emits what it reports as plain Qt signals. The
 * constructor subscribes to the manager's PrepareForSleep at once. It then asks asynchronously for
 * our session's object path, by id or by process. Only when that reply arrives does watchSession
 * subscribe to the session's Lock, Unlock and property changes. sessionResolved fires whether or
 * not the lookup succeeded, so a caller can wait on it either way.
 */
#include "platform/session/logind/LogindMonitor.hpp"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace vorelo {

namespace {
const QString service = QStringLiteral("org.freedesktop.login1");
const QString managerPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
const QString sessionInterface = QStringLiteral("org.freedesktop.login1.Session");
} // namespace

LogindMonitor::LogindMonitor(QDBusConnection systemBus, QString sessionId, quint32 pid, QObject *parent)
    : QObject(parent), bus_(std::move(systemBus))
{
    // Naming the service makes Qt accept the signals only from logind itself.
    bus_.connect(service, managerPath, managerInterface, QStringLiteral("PrepareForSleep"), this,
                 SLOT(onPrepareForSleep(bool)));

    // An empty id makes logind look the session up by the process id instead.
    auto msg = sessionId.isEmpty()
                   ? QDBusMessage::createMethodCall(service, managerPath, managerInterface, QStringLiteral("GetSessionByPID")) << pid
                   : QDBusMessage::createMethodCall(service, managerPath, managerInterface, QStringLiteral("GetSession")) << sessionId;
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(msg), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        // deleteLater because the watcher is still inside its own finished signal.
        w->deleteLater();
        QDBusPendingReply<QDBusObjectPath> reply = *w;
        // On an error sessionPath_ stays empty and no lock or idle signals will ever arrive for
        // this monitor.
        if (!reply.isError())
            watchSession(reply.value().path());
        emit sessionResolved();
    });
}

void LogindMonitor::watchSession(const QString &path)
{
    // Set before subscribing, so sessionPath() is already filled when sessionResolved is emitted.
    sessionPath_ = path;
    bus_.connect(service, path, sessionInterface, QStringLiteral("Lock"), this, SLOT(onLock()));
    bus_.connect(service, path, sessionInterface, QStringLiteral("Unlock"), this, SLOT(onUnlock()));
    bus_.connect(service, path, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("PropertiesChanged"),
                 this, SLOT(onPropertiesChanged(QString, QVariantMap, QStringList)));
}

void LogindMonitor::onPrepareForSleep(bool start)
{
    emit prepareForSleep(start);
}

void LogindMonitor::onLock()
{
    emit lockChanged(true);
}

void LogindMonitor::onUnlock()
{
    emit lockChanged(false);
}

void LogindMonitor::onPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &)
{
    // PropertiesChanged on the session path also reports other interfaces' properties; only the
    // Session interface carries the hints.
    if (interface != sessionInterface)
        return;
    const auto it = changed.constFind(QStringLiteral("LockedHint"));
    // A hint of another type is ignored rather than converted. The lock state can arrive twice, by
    // Lock and by LockedHint; the receiver is left to drop the repeat.
    if (it != changed.cend() && it->typeId() == QMetaType::Bool)
        emit lockChanged(it->toBool());
    const auto idle = changed.constFind(QStringLiteral("IdleHint"));
    if (idle != changed.cend() && idle->typeId() == QMetaType::Bool)
        emit idleHintChanged(idle->toBool());
}

} // namespace vorelo
