/*
 * Once the controller is found, the chosen length picks a pause until tomorrow morning, an
 * open-ended pause, or a pause of some minutes. The result is notSaved if the change could not be
 * stored.
 */
#include "app/intents/PauseIntent.hpp"

#include "app/controller/ReminderModel.hpp"
#include "platform/texts/Texts.hpp"

namespace vorelo {

QString PauseIntent::title()
{
    return text(titleKey);
}

QString PauseIntent::lengthTitle()
{
    return text("For");
}

QString PauseIntent::parameterSummary() const
{
    return text("Pause Vorelo ") + pauselength::caseDisplayName(length);
}

void PauseIntent::perform(const IntentEnvironment &env, IntentCompletion done) const
{
    waitForModel(
        env,
        [length = length](ReminderModel &model) {
            switch (length) {
            case PauseLength::untilTomorrow:
                model.pauseUntilTomorrowMorning();
                break;
            case PauseLength::untilResumed:
                model.pause(std::nullopt);
                break;
            case PauseLength::thirtyMinutes:
            case PauseLength::oneHour:
            case PauseLength::twoHours:
                // minutes has a value for exactly these three cases: 30, 60 or 120.
                model.pause(pauselength::minutes(length));
                break;
            }
            return IntentResult::saved(model.saveProblem(), IntentResult::empty());
        },
        std::move(done));
}

} // namespace vorelo
