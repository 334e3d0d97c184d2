#pragma once
#include "app/intents/ModelWait.hpp"

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <memory>

namespace vorelo {

class TimerSleeper;

// Answers the five actions on the session bus inside the running application (names and errors
// in ActionsBus.hpp: object path "/app/vorelo/Vorelo", interface "app.vorelo.Vorelo.Actions" for
// the default id). Each call runs its action, with the wait for the controller, and is answered
// when the action ends; a call from another user is refused and changes nothing.
//
// Register it before the application claims its bus name: a call that D-Bus activation queued is
// delivered as soon as the name is owned, possibly before the controller exists, and then waits
// for it like any action.
class ActionsService final : public QDBusVirtualObject {
    Q_OBJECT
public:
    // Finds the controller through ReminderModel::shared().
    ActionsService(QDBusConnection bus, const QString &appId, QObject *parent = nullptr);
    // env.sleeper must outlive this object.
    ActionsService(QDBusConnection bus, const QString &appId, IntentEnvironment env, QObject *parent = nullptr);
    // Unregisters; runs still waiting end as cancelled.
    ~ActionsService() override;

    bool isRegistered() const { return registered_; }

    QString introspect(const QString &path) const override;
    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override;

private:
    void registerOnBus();
    bool fromOwnUser(const QDBusMessage &message, const QDBusConnection &connection) const;

    QDBusConnection bus_;
    QString appId_;
    std::unique_ptr<TimerSleeper> ownSleeper_;
    IntentEnvironment env_;
    bool registered_ = false;
};

} // namespace vorelo
