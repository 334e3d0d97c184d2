#pragma once
#include "app/intents/ModelWait.hpp"

#include <QtGlobal>
#include "app/intents/PauseLength.hpp"

namespace vorelo {

// Pauses reminders for the chosen length.
struct PauseIntent {
    static constexpr const char *titleKey = QT_TRANSLATE_NOOP("Vorelo", "Pause Vorelo");
    static QString title();
    // The title of the length parameter.
    static QString lengthTitle();

    PauseLength length = PauseLength::oneHour;

    // "Pause Vorelo " followed by the length's display name.
    QString parameterSummary() const;
    void perform(const IntentEnvironment &env, IntentCompletion done) const;
    bool operator==(const PauseIntent &) const = default;
};

} // namespace vorelo
