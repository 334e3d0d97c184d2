/*
 * One shared WaitRun carries the environment, the work and the completion through a chain of
 * sleeps. The chain ends when the controller appears, a sleep is cancelled, or the attempts run
 * out.
 */
#include "app/intents/ModelWait.hpp"

#include <memory>

namespace vorelo {

namespace {

struct WaitRun {
    IntentEnvironment env;
    std::function<IntentResult(ReminderModel &)> work;
    IntentCompletion done;
    int attempts = 0;
};

void attempt(const std::shared_ptr<WaitRun> &run)
{
    // A missing lookup counts as no controller, so the run sleeps and retries.
    if (ReminderModel *model = run->env.lookup ? run->env.lookup() : nullptr) {
        run->done(run->work(*model));
        return;
    }
    run->env.sleeper->sleep(modelwait::retryInterval, [run](bool finished) {
        if (!finished) {
            run->done(IntentResult::cancelled());
            return;
        }
        // The count rises after each sleep, so a run that never finds the controller makes 30
        // lookups and 30 sleeps, then fails without a 31st lookup.
        if (++run->attempts == modelwait::maxAttempts) {
            run->done(IntentResult::failure(TambleIntentError::notRunning));
            return;
        }
        attempt(run);
    });
}

} // namespace

void waitForModel(IntentEnvironment env, std::function<IntentResult(ReminderModel &)> work, IntentCompletion done)
{
    attempt(std::make_shared<WaitRun>(WaitRun{std::move(env), std::move(work), std::move(done)}));
}

} // namespace vorelo
