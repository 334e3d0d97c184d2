/*
 * Supplies the Focus filter's localized texts. On perform, it hands the chosen pauseReminders to
 * the controller's setFocusPaused once waitForModel finds it.
 */
#include "app/intents/TambleFocusFilter.hpp"

#include "app/controller/ReminderModel.hpp"
#include "platform/texts/Texts.hpp"

namespace vorelo {

QString TambleFocusFilter::title()
{
    return text(titleKey);
}

QString TambleFocusFilter::description()
{
    return text("Pause stand-up reminders and eye breaks while this Focus is on.");
}

QString TambleFocusFilter::pauseRemindersTitle()
{
    return text("Pause reminders during this Focus");
}

QString TambleFocusFilter::displayRepresentation() const
{
    return pauseReminders ? text("Reminders paused") : text("Reminders on");
}

void TambleFocusFilter::perform(const IntentEnvironment &env, IntentCompletion done) const
{
    // The value is read before the wait.
    waitForModel(
        env,
        [paused = pauseReminders](ReminderModel &model) {
            model.setFocusPaused(paused);
            // Unlike the other actions, this one checks no save problem, and its result is always
            // empty.
            return IntentResult::empty();
        },
        std::move(done));
}

} // namespace vorelo
