#pragma once
#include "platform/idle/IdleTime.hpp"

#include <QDBusConnection>

namespace vorelo {

// Idle time from GNOME's org.gnome.Mutter.IdleMonitor (the Wayland session's only source).
class MutterIdleTime final : public IdleTime {
public:
    explicit MutterIdleTime(QDBusConnection bus, int timeoutMs = 250);

    // Whether the monitor's name has an owner on the bus.
    bool isAvailable() const;
    // 0 when the monitor does not answer in time.
    double secondsSinceLastInput() override;

private:
    QDBusConnection bus_;
    int timeoutMs_;
};

} // namespace vorelo
