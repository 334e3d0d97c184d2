/*
 * Starts a guided break once waitForModel finds the controller, answering with an empty result, or
 * with notSaved when the change could not be stored.
 */
#include "app/intents/StartBreakIntent.hpp"

#include "app/controller/ReminderModel.hpp"
#include "platform/texts/Texts.hpp"

namespace vorelo {

QString StartBreakIntent::title()
{
    return text(titleKey);
}

void StartBreakIntent::perform(const IntentEnvironment &env, IntentCompletion done) const
{
    waitForModel(
        env,
        [](ReminderModel &model) {
            model.startBreak();
            return IntentResult::saved(model.saveProblem(), IntentResult::empty());
        },
        std::move(done));
}

} // namespace vorelo
