#pragma once
#include <QDBusConnection>
#include <QObject>

namespace vorelo {

// org.freedesktop.ScreenSaver's ActiveChanged on the session bus (the lock screen coming and going).
class ScreenSaverMonitor : public QObject {
    Q_OBJECT
public:
    explicit ScreenSaverMonitor(QDBusConnection sessionBus, QObject *parent = nullptr);

signals:
    void activeChanged(bool active);

private slots:
    void onActiveChanged(bool active);
};

} // namespace vorelo
