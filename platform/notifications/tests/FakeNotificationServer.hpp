#pragma once
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QVariantMap>
#include <utility>

namespace vorelo::testing {

// A small org.freedesktop.Notifications server on its own bus connection: records what it is
// asked and emits the server's signals on request.
class FakeNotificationServer : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Notification {
        uint id;
        QString appName, summary, body;
        QStringList actions;
        QVariantMap hints;
        int timeout;
    };

    explicit FakeNotificationServer(const QString &address, QStringList capabilities = {"actions", "body", "body-markup"})
        : connection_(QDBusConnection::connectToBus(address, QStringLiteral("fake-notification-server"))),
          capabilities_(std::move(capabilities))
    {
        connection_.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                                   QDBusConnection::ExportAllSlots);
        registered = connection_.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    ~FakeNotificationServer() override
    {
        connection_.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-notification-server"));
    }

    void emitSignal(const QString &member, const QList<QVariant> &args)
    {
        auto msg = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                              QStringLiteral("org.freedesktop.Notifications"), member);
        msg.setArguments(args);
        connection_.send(msg);
    }

    // Replies to Notify wait for sendHeldReplies(), as from a server that is slow to answer.
    bool holdReplies = false;
    void sendHeldReplies()
    {
        for (const QDBusMessage &reply : std::exchange(held_, {}))
            connection_.send(reply);
    }
    // Gives the name up but stays on the bus, as a server replaced by another does.
    void releaseName() { connection_.unregisterService(QStringLiteral("org.freedesktop.Notifications")); }

    bool registered = false;
    QList<Notification> notified;
    QList<uint> closed;
    int capabilityQueries = 0;

public slots:
    QStringList GetCapabilities()
    {
        ++capabilityQueries;
        return capabilities_;
    }
    uint Notify(const QString &appName, uint replacesId, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        Q_UNUSED(replacesId);
        Q_UNUSED(icon);
        const uint id = nextId_++;
        notified << Notification{id, appName, summary, body, actions, hints, timeout};
        if (holdReplies) {
            setDelayedReply(true);
            held_ << message().createReply(id);
        }
        return id;
    }
    void CloseNotification(uint id)
    {
        closed << id;
        emitSignal(QStringLiteral("NotificationClosed"), {id, 3u});
    }
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion)
    {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("fake");
    }

private:
    QDBusConnection connection_;
    QStringList capabilities_;
    QList<QDBusMessage> held_;
    uint nextId_ = 7;

public:
    // Where the next Notify's id starts, as a restarted server would count.
    void setNextId(uint id) { nextId_ = id; }
};

} // namespace vorelo::testing
