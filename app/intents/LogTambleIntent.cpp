/*
 * Counts a stand-up once waitForModel finds the controller, then answers with a dialog giving
 * today's breaks against the goal, or with notSaved if storing failed.
 */
#include "app/intents/LogTambleIntent.hpp"

#include "app/controller/ReminderModel.hpp"
#include "platform/texts/Texts.hpp"

namespace vorelo {

QString LogTambleIntent::title()
{
    return text(titleKey);
}

void LogTambleIntent::perform(const IntentEnvironment &env, IntentCompletion done) const
{
    waitForModel(
        env,
        [](ReminderModel &model) {
            model.stoodUp();
            // Read after stoodUp, so the count includes this stand-up: two earlier ones and a goal
            // of 8 give "Logged. 3 of 8 today."
            const qint64 breaks = model.stats().day(model.now(), model.calendar()).breaks;
            // The goal as stored: a goal of 0 reads 0.
            const qint64 goal = model.engine().settings.dailyGoal;
            return IntentResult::saved(model.saveProblem(),
                                       IntentResult::withDialog(text("Logged. %lld of %lld today.", {breaks, goal})));
        },
        std::move(done));
}

} // namespace vorelo
