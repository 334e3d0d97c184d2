#pragma once
#include "app/intents/ModelWait.hpp"

#include <QtGlobal>

namespace vorelo {

// Ends any pause (the controller's resume).
struct ResumeIntent {
    static constexpr const char *titleKey = QT_TRANSLATE_NOOP("Vorelo", "Resume Vorelo");
    static QString title();

    void perform(const IntentEnvironment &env, IntentCompletion done) const;
    bool operator==(const ResumeIntent &) const = default;
};

} // namespace vorelo
