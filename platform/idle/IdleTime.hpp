#pragma once
#include <functional>
#include <memory>

namespace vorelo {

// Seconds since the user's last keyboard or pointer input.
class IdleTime {
public:
    virtual ~IdleTime() = default;
    virtual double secondsSinceLastInput() = 0;
    // How far the last reading may fall short of the truth (a source that only hears of idle
    // spells after a notice time reads 0 until then).
    virtual double readingSlack() const { return 0; }
    // Calls `input` once, from the event loop, at the first input after a reading of idleSeconds
    // (at once if there was one already), so that a long idle spell needs few further readings. A
    // watch the source loses (its connection, a failed request) calls `input` too: read it again.
    // A new watch replaces the last. False: this source cannot tell; read it instead.
    virtual bool watchForInput(double idleSeconds, std::function<void()> input)
    {
        (void)idleSeconds;
        (void)input;
        return false;
    }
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
