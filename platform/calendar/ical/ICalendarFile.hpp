#pragma once
#include "platform/calendar/EventStore.hpp"

#include <cstddef>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace vorelo {

// Recurrence steps that one calendar query may still take, shared by all the files, events and
// rules it touches, so that many rules cost no more than one. A rule takes at most perRule of them
// in one pass.
struct StepBudget {
    long left = 0;
    long perRule = 0;
    long taken = 0;
    // Iterators that may still start for rules libical alone follows: starting one can run libical's
    // own search far ahead (to its limit when the rule never occurs), so a query starts few.
    int starts = 2;
};

// The events of one iCalendar text (one calendar, or several one after another), parsed once with
// libical. Cancelled events and occurrences are left out, and of several revisions of one event only
// the latest counts. An event is read (its dates turned into instants) when a query first comes
// within about a year of it, so dates far from every query cost nothing. Recurrences are expanded
// on demand: each rule keeps its place between queries, so a query that moves forward with the
// clock only steps over the occurrences passed since the last one, and one that leaves a rule far
// behind (the first, or the first after a long suspend) jumps it ahead. A rule that runs out of
// budget carries on from its place in the next query; until then its occurrences past that place
// are missing. Any thread; each file is used by one thread at a time.
class ICalendarFile final {
public:
    // The budget of one query: a few milliseconds of stepping, far above what the recurring events
    // of real calendars need once their rules have caught up with the present.
    static constexpr long stepsPerQuery = 4000;
    // No meeting lasts a month: a longer event is an absence or a damaged file, and holding
    // reminders through it would hold them for weeks. Such events (and negative lengths) are
    // refused.
    static constexpr std::time_t longestEventSeconds = 31 * 86400;

    // Times without a zone ("floating") are read in floatingZone (an IANA id; UTC when unknown).
    ICalendarFile(std::string_view text, const std::string &floatingZone);
    ~ICalendarFile();
    ICalendarFile(const ICalendarFile &) = delete;
    ICalendarFile &operator=(const ICalendarFile &) = delete;

    // Number of events (masters and their changed occurrences) read so far: an event is read when
    // a query first comes near it.
    size_t eventCount() const;
    // Recurrence rules a query from `from` to `to` steps: those of the events read so far, with
    // the events it comes near read first.
    size_t ruleCount(std::time_t from, std::time_t to);
    // Steps the rules on towards `to` within the budget; the next pass starts where the budget ran out.
    void advance(std::time_t from, std::time_t to, StepBudget &budget);
    // Appends the occurrences overlapping the interval [from, to] (Unix seconds) found so far.
    void collect(std::time_t from, std::time_t to, std::vector<CalendarEvent> &out) const;
    // advance() with a query's whole budget, then collect(); returns the steps taken.
    long appendEvents(std::time_t from, std::time_t to, std::vector<CalendarEvent> &out);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace vorelo
