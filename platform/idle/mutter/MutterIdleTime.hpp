#pragma once
#include "platform/idle/IdleTime.hpp"

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>

namespace vorelo {

// Idle time from GNOME's org.gnome.Mutter.IdleMonitor (the Wayland session's only source). The end
// of an idle spell comes as the monitor's user-active watch firing.
class MutterIdleTime final : public QObject, public IdleTime {
    Q_OBJECT
public:
    explicit MutterIdleTime(QDBusConnection bus, int timeoutMs = 250);
    ~MutterIdleTime() override;

    // Whether the monitor's name has an owner on the bus.
    bool isAvailable() const;
    // 0 when the monitor does not answer in time.
    double secondsSinceLastInput() override;
    // False when the monitor does not answer or refuses the watch; a monitor that leaves the bus
    // or gives its name to another counts as input.
    bool watchForInput(double idleSeconds, std::function<void()> input) override;

private slots:
    void onWatchFired(uint id);
    void onOwnerChanged();

private:
    void removeWatch();

    QDBusConnection bus_;
    int timeoutMs_;
    uint watch_ = 0; // Mutter's ids start at 1
    std::function<void()> input_;
    QDBusServiceWatcher owner_;
};

} // namespace vorelo
