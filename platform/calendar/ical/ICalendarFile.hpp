#pragma once
#include "platform/calendar/EventStore.hpp"

#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorelo {

// The events of one iCalendar text, parsed once. Recurrences are expanded on demand: each rule
// keeps its place between queries, so a query that moves forward with the clock only steps over
// the occurrences passed since the last one.
class ICalendarFile {
public:
    // Times without a zone ("floating") are read in floatingZone (an IANA id; UTC when unknown).
    ICalendarFile(std::string_view text, const std::string &floatingZone);
    ~ICalendarFile();
    ICalendarFile(const ICalendarFile &) = delete;
    ICalendarFile &operator=(const ICalendarFile &) = delete;

    // Number of events (masters and their changed occurrences) the text held.
    size_t eventCount() const;
    // Appends the occurrences overlapping the interval [from, to] (Unix seconds).
    void appendEvents(std::time_t from, std::time_t to, std::vector<CalendarEvent> &out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace vorelo
