#pragma once
#include "app/intents/ModelWait.hpp"

#include <QtGlobal>

namespace vorelo {

// Starts a guided one-minute break (the controller's startBreak).
struct StartBreakIntent {
    static constexpr const char *titleKey = QT_TRANSLATE_NOOP("Vorelo", "Start a 1-Minute Break");
    static QString title();

    void perform(const IntentEnvironment &env, IntentCompletion done) const;
    bool operator==(const StartBreakIntent &) const = default;
};

} // namespace vorelo
