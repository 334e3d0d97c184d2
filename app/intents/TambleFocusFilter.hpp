#pragma once
#include "app/intents/ModelWait.hpp"

#include <QtGlobal>

namespace vorelo {

// The Focus filter: while its Focus (here, the desktop's Do-Not-Disturb) is on it runs with the
// chosen pauseReminders; the controller holds the value, this type stores nothing.
struct TambleFocusFilter {
    static constexpr const char *titleKey = QT_TRANSLATE_NOOP("Vorelo", "Vorelo reminders");
    static QString title();
    static QString description();
    static QString pauseRemindersTitle();

    bool pauseReminders = false;

    // "Reminders paused" or "Reminders on"; no subtitle, no image.
    QString displayRepresentation() const;
    // Always calls the controller's setFocusPaused, with false too.
    void perform(const IntentEnvironment &env, IntentCompletion done) const;
    bool operator==(const TambleFocusFilter &) const = default;
};

} // namespace vorelo
