#pragma once
#include "app/intents/ModelWait.hpp"

#include <QtGlobal>

namespace vorelo {

// Counts a stand-up (the controller's stoodUp) and answers with today's breaks against the daily goal.
struct LogTambleIntent {
    static constexpr const char *titleKey = QT_TRANSLATE_NOOP("Vorelo", "Log a Stand-Up");
    static QString title();

    void perform(const IntentEnvironment &env, IntentCompletion done) const;
    bool operator==(const LogTambleIntent &) const = default;
};

} // namespace vorelo
