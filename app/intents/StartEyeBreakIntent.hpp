#pragma once
#include "app/intents/ModelWait.hpp"

#include <QtGlobal>

namespace vorelo {

// Opens a 20-second eye-break panel and returns at once; the panel's outcome reaches the controller when it ends.
struct StartEyeBreakIntent {
    static constexpr const char *titleKey = QT_TRANSLATE_NOOP("Vorelo", "Start an Eye Break");
    static QString title();

    void perform(const IntentEnvironment &env, IntentCompletion done) const;
    bool operator==(const StartEyeBreakIntent &) const = default;
};

} // namespace vorelo
