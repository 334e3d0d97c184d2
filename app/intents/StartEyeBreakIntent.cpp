#include "app/intents/StartEyeBreakIntent.hpp"

#include "app/controller/BreakWindows.hpp"
#include "app/controller/ReminderModel.hpp"
#include "platform/texts/Texts.hpp"

#include <QPointer>

namespace vorelo {

QString StartEyeBreakIntent::title()
{
    return text(titleKey);
}

void StartEyeBreakIntent::perform(const IntentEnvironment &env, IntentCompletion done) const
{
    waitForModel(
        env,
        [](ReminderModel &model) {
            // The panel may be declined (a guided break or overlays are up); the action has
            // succeeded either way and does not wait for the panel.
            QPointer<ReminderModel> weak(&model);
            model.windows().showEyeBreak(ReminderModel::eyeBreakSeconds, [weak](bool completed) {
                if (weak)
                    weak->finishEyeBreak(completed);
            });
            return IntentResult::empty();
        },
        std::move(done));
}

} // namespace vorelo
