#pragma once
#include "kit/Date.hpp"
#include "kit/ReminderSettings.hpp"

#include <QString>
#include <functional>
#include <optional>

namespace vorelo {

// Decides whether the user is busy right now (camera, microphone, full screen, calendar event), so
// that a due reminder waits. Answers are cached for 5 s.
class BusyDetector {
public:
    virtual ~BusyDetector() = default;

    // The localized reason, or none when the user is free.
    virtual std::optional<QString> busyReason(const tamble::ReminderSettings &settings, tamble::Date now);
    // Asks the user for calendar access; done(granted) runs later on the main thread.
    virtual void requestCalendarAccess(std::function<void(bool)> done);
    // Whether the calendar check has full access now.
    virtual bool hasFullCalendarAccess() const;
};

} // namespace vorelo
