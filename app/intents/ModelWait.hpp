#pragma once
#include "app/intents/IntentResult.hpp"
#include "app/intents/Sleeper.hpp"

#include <chrono>
#include <functional>

namespace vorelo {

class ReminderModel;

// What an action needs to find the live controller: how to read the process-wide weak reference
// and how to wait between reads. The sleeper must outlive every run started with it.
struct IntentEnvironment {
    std::function<ReminderModel *()> lookup;
    Sleeper *sleeper = nullptr;
};

namespace modelwait {
inline constexpr int maxAttempts = 30;
inline constexpr std::chrono::milliseconds retryInterval{100};
} // namespace modelwait

// Reads the controller up to 30 times, 100 ms apart, all on the main thread. When it is there,
// done gets work's result (work runs at once, holding the controller only while it runs). After
// the 30th miss and its sleep done gets notRunning; a cancelled sleep ends the run as cancelled.
// No controller operation runs in either failure.
void waitForModel(IntentEnvironment env, std::function<IntentResult(ReminderModel &)> work, IntentCompletion done);

} // namespace vorelo
