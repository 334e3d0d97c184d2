#pragma once
#include <QDBusConnection>
#include <QObject>

namespace vorelo {

// logind on the system bus: PrepareForSleep of the manager, and of our session the lock state (its
// Lock/Unlock requests and its LockedHint property) and the idle hint that the desktop sets when it
// blanks the screens for inactivity.
class LogindMonitor : public QObject {
    Q_OBJECT
public:
    // sessionId: XDG_SESSION_ID when set; otherwise logind finds the session of pid.
    LogindMonitor(QDBusConnection systemBus, QString sessionId, quint32 pid, QObject *parent = nullptr);

    // Our session's object path, once logind told it (empty before, or when it has none for us).
    QString sessionPath() const { return sessionPath_; }

signals:
    void prepareForSleep(bool start);
    void lockChanged(bool locked);
    void idleHintChanged(bool idle);
    void sessionResolved();

private slots:
    void onPrepareForSleep(bool start);
    void onLock();
    void onUnlock();
    void onPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);

private:
    void watchSession(const QString &path);

    QDBusConnection bus_;
    QString sessionPath_;
};

} // namespace vorelo
