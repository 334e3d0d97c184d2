/*
 * Ends any pause once waitForModel finds the controller, answering with an empty result, or with
 * notSaved when the change could not be stored.
 */
#include "app/intents/ResumeIntent.hpp"

#include "app/controller/ReminderModel.hpp"
#include "platform/texts/Texts.hpp"

namespace vorelo {

QString ResumeIntent::title()
{
    return text(titleKey);
}

void ResumeIntent::perform(const IntentEnvironment &env, IntentCompletion done) const
{
    waitForModel(
        env,
        [](ReminderModel &model) {
            model.resume();
            return IntentResult::saved(model.saveProblem(), IntentResult::empty());
        },
        std::move(done));
}

} // namespace vorelo
