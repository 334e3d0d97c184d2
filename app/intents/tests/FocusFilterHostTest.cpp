// The Focus filter driven by Do-Not-Disturb.
#include "app/intents/FocusFilterHost.hpp"
#include "app/intents/FocusFilterStore.hpp"
#include "app/intents/tests/IntentsFixture.hpp"
#include "platform/focus/test/ManualDoNotDisturb.hpp"

#include <gtest/gtest.h>

using namespace vorelo;
using namespace vorelo::testing;

namespace {

class FocusFilter : public ::testing::Test {
protected:
    std::unique_ptr<FocusFilterHost> makeHost()
    {
        // Every result the host reports through filterRan is recorded in runs, in order.
        auto host = std::make_unique<FocusFilterHost>(dnd, suite, IntentEnvironment{&ReminderModel::shared, &sleeper});
        QObject::connect(host.get(), &FocusFilterHost::filterRan, [this](const IntentResult &r) { runs.push_back(r); });
        return host;
    }
    // Writes the choice into the in-memory suite the host reads from.
    void store(bool pause) { focusfilterstore::save(suite, TambleFocusFilter{pause}); }

    ModelFixture f;
    ManualDoNotDisturb dnd;
    MemoryDefaults suite;
    ManualSleeper sleeper;
    std::vector<IntentResult> runs;
};

} // namespace

TEST_F(FocusFilter, DoNotDisturbPausesWithTheStoredChoiceAndResumesWithFalse)
{
    store(true);
    auto host = makeHost();
    dnd.set(false);
    // Off to off is no change, so the filter does not run.
    EXPECT_TRUE(runs.empty()) << "nothing runs while it stays off";

    dnd.set(true);
    EXPECT_TRUE(f.model->engine().focusPaused);
    dnd.set(false);
    EXPECT_FALSE(f.model->engine().focusPaused);
    // One run when Do Not Disturb turned on and one when it turned off, both with an empty result.
    EXPECT_EQ(runs, std::vector<IntentResult>(2, IntentResult::empty()));
}

TEST_F(FocusFilter, StoredFalseStillCallsTheController)
{
    // A stored false is still passed to the controller, not skipped.
    store(false);
    auto host = makeHost();
    const int refreshes = f.windows->count("closePrompt");
    dnd.set(true);
    EXPECT_FALSE(f.model->engine().focusPaused);
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_GT(f.windows->count("closePrompt"), refreshes) << "setFocusPaused(false) ran";
}

TEST_F(FocusFilter, AlreadyOnAtStartAndChangedChoicesRunAgain)
{
    store(true);
    dnd.set(true);
    // Do Not Disturb is already on when the host is built, so it runs at once, before makeHost
    // connects filterRan.
    auto host = makeHost();
    EXPECT_TRUE(f.model->engine().focusPaused);

    store(false);
    // A changed choice while Do Not Disturb stays on runs the filter again with the new value.
    emit suite.changedExternally(); // `vorelo --focus-filter on` while the Focus is on
    EXPECT_FALSE(f.model->engine().focusPaused);
    EXPECT_EQ(runs.size(), 1u) << "the run at start came before the test listened";
}

TEST_F(FocusFilter, WithoutDoNotDisturbTheFilterNeverRuns)
{
    store(true);
    auto host = makeHost();
    emit suite.changedExternally();
    // nullopt stands for no Do Not Disturb state, under which no run happens even after the suite
    // changes.
    dnd.set(std::nullopt);
    EXPECT_TRUE(runs.empty());
    EXPECT_FALSE(f.model->engine().focusPaused);
}

TEST_F(FocusFilter, WaitsForAControllerThatIsNotThereYet)
{
    store(true);
    // With no controller the run has to wait through the sleeper.
    f.model.reset();
    auto host = makeHost();
    dnd.set(true);
    EXPECT_TRUE(runs.empty());
    ModelFixture later;
    // Firing the pending sleeps lets the waiting run find the controller made after the filter
    // started.
    sleeper.runUntilIdle();
    EXPECT_TRUE(later.model->engine().focusPaused);
    EXPECT_EQ(runs, std::vector<IntentResult>{IntentResult::empty()});
}
