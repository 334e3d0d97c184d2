#pragma once
#include "platform/tray/sni/StatusNotifierTypes.hpp"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusReply>
#include <QStringList>
#include <QVariantMap>

namespace vorelo::testing {

// A small StatusNotifierWatcher with a host on its own bus connection, as a desktop panel runs:
// items register with it, and it reads their properties and follows their signals.
class TestWatcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ registeredItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ hostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
public:
    explicit TestWatcher(const QString &address, const QString &name = QStringLiteral("test-watcher"))
        : name_(name), connection_(QDBusConnection::connectToBus(address, name))
    {
        registerStatusNotifierTypes();
        connection_.registerObject(QStringLiteral("/StatusNotifierWatcher"), this,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllProperties
                                       | QDBusConnection::ExportAllSignals);
        registered = connection_.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    }
    ~TestWatcher() override
    {
        connection_.unregisterService(QStringLiteral("org.kde.StatusNotifierWatcher"));
        QDBusConnection::disconnectFromBus(name_);
    }

    QStringList registeredItems() const { return items; }
    bool hostRegistered() const { return true; }
    int protocolVersion() const { return 0; }

    // The item's properties as the host reads them.
    QVariantMap properties(const QString &service)
    {
        auto msg = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                                  QStringLiteral("org.freedesktop.DBus.Properties"),
                                                  QStringLiteral("GetAll"));
        msg << QStringLiteral("org.kde.StatusNotifierItem");
        const QDBusReply<QVariantMap> reply = connection_.call(msg, QDBus::BlockWithGui);
        return reply.isValid() ? reply.value() : QVariantMap();
    }
    // A method of the item, called as the host calls it; the reply (or error) message.
    QDBusMessage call(const QString &service, const QString &method, const QVariantList &args)
    {
        auto msg = QDBusMessage::createMethodCall(service, QStringLiteral("/StatusNotifierItem"),
                                                  QStringLiteral("org.kde.StatusNotifierItem"), method);
        msg.setArguments(args);
        return connection_.call(msg, QDBus::BlockWithGui);
    }
    // A method of the item's exported menu at path, called as a host that shows it calls it.
    QDBusMessage callMenu(const QString &service, const QString &path, const QString &method, const QVariantList &args)
    {
        auto msg = QDBusMessage::createMethodCall(service, path, QStringLiteral("com.canonical.dbusmenu"), method);
        msg.setArguments(args);
        return connection_.call(msg, QDBus::BlockWithGui);
    }
    // The menu's own properties.
    QVariantMap menuProperties(const QString &service, const QString &path)
    {
        auto msg = QDBusMessage::createMethodCall(service, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                  QStringLiteral("GetAll"));
        msg << QStringLiteral("com.canonical.dbusmenu");
        const QDBusReply<QVariantMap> reply = connection_.call(msg, QDBus::BlockWithGui);
        return reply.isValid() ? reply.value() : QVariantMap();
    }
    // Records the item's change signals from now on.
    void follow(const QString &service)
    {
        for (const char *member : {"NewIcon", "NewToolTip"})
            connection_.connect(service, QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.kde.StatusNotifierItem"),
                                QString::fromLatin1(member), this, SLOT(onChange()));
        connection_.connect(service, QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.kde.StatusNotifierItem"),
                            QStringLiteral("XAyatanaNewLabel"), this, SLOT(onLabel(QString, QString)));
    }

    bool registered = false;
    QStringList items;   // as registered
    QStringList senders; // who registered them
    QStringList labels;  // from XAyatanaNewLabel
    QStringList changes; // the member of each other change signal

public slots:
    void RegisterStatusNotifierItem(const QString &service)
    {
        items << service;
        senders << message().service();
        emit StatusNotifierItemRegistered(service);
    }
    void RegisterStatusNotifierHost(const QString &) {}

signals:
    void StatusNotifierItemRegistered(const QString &service);

private slots:
    void onChange() { changes << message().member(); }
    void onLabel(const QString &label, const QString &) { labels << label; }

private:
    QString name_;
    QDBusConnection connection_;
};

} // namespace vorelo::testing
