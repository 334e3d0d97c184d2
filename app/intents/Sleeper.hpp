#pragma once
#include <chrono>
#include <functional>

namespace vorelo {

// Waits without blocking the main thread. done(true) runs on the main thread once the time has
// passed; done(false) when the wait was cancelled first.
class Sleeper {
public:
    virtual ~Sleeper() = default;
    virtual void sleep(std::chrono::milliseconds duration, std::function<void(bool finished)> done) = 0;
};

} // namespace vorelo
