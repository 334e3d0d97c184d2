#pragma once
#include "platform/calendar/ical/CalendarModule.hpp"

#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorelo {

// The events of one iCalendar text (one calendar, or several one after another), parsed once.
// Cancelled events and occurrences are left out, and of several revisions of one event only the
// latest counts. Recurrences are expanded on demand: each rule keeps its place between queries, so
// a query that moves forward with the clock only steps over the occurrences passed since the last
// one, and one that leaves a rule far behind (the first, or the first after a long suspend) jumps
// it ahead. A rule that runs out of budget carries on from its place in the next query; until then
// its occurrences past that place are missing.
class ICalendarFile final : public CalendarFile {
public:
    // No meeting lasts a month: a longer event is an absence or a damaged file, and holding
    // reminders through it would hold them for weeks. Such events (and negative lengths) are
    // refused.
    static constexpr std::time_t longestEventSeconds = 31 * 86400;

    // Times without a zone ("floating") are read in floatingZone (an IANA id; UTC when unknown).
    ICalendarFile(std::string_view text, const std::string &floatingZone);
    ~ICalendarFile() override;

    size_t eventCount() const override;
    size_t ruleCount() const override;
    void advance(std::time_t from, std::time_t to, StepBudget &budget) override;
    void collect(std::time_t from, std::time_t to, std::vector<CalendarEvent> &out) const override;
    // advance() with a query's whole budget, then collect(); returns the steps taken.
    long appendEvents(std::time_t from, std::time_t to, std::vector<CalendarEvent> &out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace vorelo
