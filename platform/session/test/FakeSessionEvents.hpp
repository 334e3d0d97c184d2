#pragma once
#include "platform/session/SessionEvents.hpp"

namespace vorelo {

// Lets a test raise the system events by hand.
class FakeSessionEvents final : public SessionEvents {
public:
    using SessionEvents::SessionEvents;
    void sleep() { emit willSleep(); }
    void wake() { emit didWake(); }
    void screensSleep() { emit screensDidSleep(); }
    void screensWake() { emit screensDidWake(); }
    void lock() { emit screenLocked(); }
    void unlock() { emit screenUnlocked(); }
};

} // namespace vorelo
