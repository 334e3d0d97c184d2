#pragma once
#include <memory>

namespace vorelo {

// Seconds since the user's last keyboard or pointer input.
class IdleTime {
public:
    virtual ~IdleTime() = default;
    virtual double secondsSinceLastInput() = 0;
};

// The backend for this session: the X server's MIT-SCREEN-SAVER counter; on Wayland GNOME's Mutter
// idle monitor or the compositor's idle notifications; with none of them always 0 after one log line.
std::unique_ptr<IdleTime> makeSystemIdleTime();

// Used when no idle source is available: the user never counts as idle.
class NoIdleTime final : public IdleTime {
public:
    double secondsSinceLastInput() override { return 0; }
};

} // namespace vorelo
