#pragma once
#include "platform/calendar/ical/CalendarModule.hpp"

namespace vorelo {

// The parser linked in (tests and benchmarks link VoreloCalendarFile), where a reader takes a loader.
inline const CalendarModule *linkedCalendarParser(QString *)
{
    return &CalendarModule::linked();
}

} // namespace vorelo
