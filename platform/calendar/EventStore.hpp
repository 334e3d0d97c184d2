#pragma once
#include "kit/Date.hpp"

#include <functional>
#include <vector>

namespace vorelo {

// One occurrence of a calendar event.
struct CalendarEvent {
    tamble::Date start;
    tamble::Date end;
    bool isAllDay = false;
    // Marked free (it does not block the user's time).
    bool isFree = false;
    bool operator==(const CalendarEvent &) const = default;
};

// The user's calendar events and the access to them.
class EventStore {
public:
    virtual ~EventStore() = default;
    // The user has let us read their calendars, and they can be read.
    virtual bool hasFullAccess() const = 0;
    // The occurrences overlapping [from, to]; empty without access or when nothing can be read.
    virtual std::vector<CalendarEvent> events(tamble::Date from, tamble::Date to) = 0;
    // Asks the user for access; done(granted) runs exactly once, possibly later.
    virtual void requestFullAccess(std::function<void(bool granted)> done) = 0;
};

} // namespace vorelo
