#pragma once
#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

namespace vorelo {

// GNOME's display power-save mode (org.gnome.Mutter.DisplayConfig PowerSaveMode): 0 while the screens
// are on, 1 to 3 while they are blanked or off. Mutter announces each change.
class MutterPowerSaveMonitor : public QObject {
    Q_OBJECT
public:
    explicit MutterPowerSaveMonitor(QDBusConnection sessionBus, QObject *parent = nullptr);

signals:
    void asleepChanged(bool asleep);

private slots:
    void onPropertiesChanged(const QString &interface, const QVariantMap &changed, const QStringList &invalidated);

private:
    void take(const QVariant &mode);

    QDBusConnection bus_;
    bool asleep_ = false;
};

} // namespace vorelo
