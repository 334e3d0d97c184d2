#pragma once
#include <QDBusConnection>
#include <QObject>

namespace vorelo {

// logind on the system bus: PrepareForSleep of the manager, and the lock state of our session
// (its Lock/Unlock requests and its LockedHint property).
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
