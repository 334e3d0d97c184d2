#pragma once
#include "platform/notifications/NotificationCenter.hpp"
#include "platform/notifications/freedesktop/ShownNotifications.hpp"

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
//
// Reminders wait for an answer, so they are posted without expiry. The ids still shown are kept in
// a record file, and whatever an earlier run left there is withdrawn when the center is made.
class FreedesktopNotificationCenter final : public NotificationCenter {
    Q_OBJECT
public:
    struct Options {
        QString appName;
        QString desktopEntry; // desktop id without ".desktop"
        QString appIcon;
        int callTimeoutMs = 5000;
        // Asks whether the user turned our notifications off in the desktop's settings; the
        // answer may come later, and never after the center is gone.
        std::function<void(std::function<void(bool switchedOff)>)> switchedOff;
        // Where the notifications still shown are remembered between runs; empty keeps no record.
        QString shownRecord;
    };

    // Asks the server to keep a notification until it is answered or withdrawn.
    static constexpr int neverExpire = 0;
    // The usual place of the record: $XDG_STATE_HOME/vorelo/shown-notifications.json.
    static QString standardShownRecord();

    FreedesktopNotificationCenter(QDBusConnection bus, Options options, QObject *parent = nullptr);
    // On the session bus, honouring GNOME's per-application switch for desktopId, with the
    // record of notifications still shown in its usual place.
    static std::unique_ptr<FreedesktopNotificationCenter> forThisSession(QDBusConnection sessionBus, const QString &appName,
                                                                         const QString &desktopId);

    void setCategories(const QList<NotificationCategory> &categories) override;
    void add(const NotificationRequest &request) override;
    void removeAllDelivered() override;
    void requestAuthorization(std::function<void(bool granted)> done) override;
    void authorizationStatus(std::function<void(NotificationAuthorization)> done) override;

private slots:
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    struct Posted {
        QString category;
        QString server; // the unique name that gave the id
    };

    QStringList actionsFor(const QString &category) const;
    void closeNotification(uint id);
    void withdrawLeftovers(const ShownNotifications &leftovers);
    void saveRecord();

    QDBusConnection bus_;
    Options options_;
    QList<NotificationCategory> categories_;
    QHash<uint, Posted> posted_; // until withdrawn
    QSet<uint> closed_;           // posted ids the server has closed already
    quint64 generation_ = 0;      // bumped by removeAllDelivered; later replies of older posts are withdrawn
    std::optional<QStringList> capabilities_;
    QString busId_; // known once the bus has answered; the record is written only then
    QString server_; // the server that answered our last post
};

} // namespace vorelo
