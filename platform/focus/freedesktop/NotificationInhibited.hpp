#pragma once
#include "platform/focus/DoNotDisturb.hpp"

#include <QDBusConnection>
#include <QVariantMap>

class QDBusServiceWatcher;

namespace vorelo {

// Do-Not-Disturb from the notification server's "Inhibited" property
// (org.freedesktop.Notifications, protocol version 1.2). None while no server runs or the one that
// runs has no such property. Never starts a server by activation.
class NotificationInhibited final : public DoNotDisturb {
    Q_OBJECT
public:
    explicit NotificationInhibited(QDBusConnection bus, QObject *parent = nullptr);

    std::optional<bool> state() const override { return state_; }

private slots:
    void onPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);

private:
    void read();
    void setState(std::optional<bool> state);

    QDBusConnection bus_;
    QDBusServiceWatcher *watcher_ = nullptr;
    std::optional<bool> state_;
    // Answers to reads started before a newer one are stale.
    quint64 readGeneration_ = 0;
};

} // namespace vorelo
