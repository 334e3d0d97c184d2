#pragma once
#include "platform/notifications/NotificationCenter.hpp"

#include <QDBusConnection>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <memory>
#include <optional>

namespace vorelo {

// NotificationCenter over org.freedesktop.Notifications. Authorized while a server offering the
// "actions" capability answers on the bus (and the desktop's own per-application switch, when
// there is one, is not off); denied otherwise. Every call is asynchronous.
class FreedesktopNotificationCenter final : public NotificationCenter {
    Q_OBJECT
public:
    struct Options {
        QString appName;
        QString desktopEntry; // desktop id without ".desktop"
        QString appIcon;
        int callTimeoutMs = 5000;
        // Whether the user turned our notifications off in the desktop's settings.
        std::function<bool()> switchedOff;
    };

    FreedesktopNotificationCenter(QDBusConnection bus, Options options, QObject *parent = nullptr);
    // On the session bus, honouring GNOME's per-application switch for desktopId.
    static std::unique_ptr<FreedesktopNotificationCenter> forThisSession(const QString &appName, const QString &desktopId);

    void setCategories(const QList<NotificationCategory> &categories) override;
    void add(const NotificationRequest &request) override;
    void removeAllDelivered() override;
    void requestAuthorization(std::function<void(bool granted)> done) override;
    void authorizationStatus(std::function<void(NotificationAuthorization)> done) override;

private slots:
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    QStringList actionsFor(const QString &category) const;
    void closeNotification(uint id);

    QDBusConnection bus_;
    Options options_;
    QList<NotificationCategory> categories_;
    QHash<uint, QString> posted_; // id -> category, until withdrawn
    QSet<uint> closed_;           // posted ids the server has closed already
    quint64 generation_ = 0;      // bumped by removeAllDelivered; later replies of older posts are withdrawn
    std::optional<QStringList> capabilities_;
};

// GNOME's per-application notification switch for desktopId (false when not on GNOME or unset).
bool gnomeNotificationsSwitchedOff(const QString &desktopId);

} // namespace vorelo
