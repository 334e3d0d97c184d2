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
// The route follows the desktop while we run: a server that arrives or leaves (the name changes
// owner) and a move of the switch are announced through authorizationChanged. What a leaving
// server or a switch turned off takes away unanswered comes back through undelivered, and so does
// a request posted while the switch is off. A request posted while a moved switch is being read
// waits for the answer.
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
        // answer may come later, and never after the center is gone. desktopSwitchMoved tells
        // the center when to ask again.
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

    // The desktop's switch may have moved: it is read again, and requests wait for the answer.
    void desktopSwitchMoved();

private slots:
    void onActionInvoked(uint id, const QString &actionKey);
    void onNotificationClosed(uint id, uint reason);

private:
    struct Posted {
        NotificationRequest request;
        QString server; // the unique name that gave the id
        bool answered = false;
    };

    QStringList actionsFor(const QString &category) const;
    void post(const NotificationRequest &request);
    void serverChanged(const QString &newOwner);
    void readSwitch();
    void switchRead(quint64 notice, bool off);
    // Takes back what is still shown and unanswered, from the server that gave it.
    QList<NotificationRequest> takeBackShown(const std::function<bool(const Posted &)> &which);
    void closeNotification(uint id, const QString &server);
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
    std::optional<QString> owner_; // who holds the name, once the bus has told us of a change
    bool switchOff_ = false;       // as last read
    bool switchReading_ = false;   // after a move, until the switch is read
    quint64 switchMoves_ = 0;
    QList<NotificationRequest> held_; // posted while the switch was being read
};

} // namespace vorelo
