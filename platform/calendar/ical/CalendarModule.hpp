#pragma once
#include "platform/calendar/EventStore.hpp"

#include <QString>
#include <cstddef>
#include <ctime>
#include <functional>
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
};

// The events of one iCalendar text, parsed once and expanded on demand (ICalendarFile, with libical).
class CalendarFile {
public:
    // The budget of one query: a few milliseconds of stepping, far above what the recurring events
    // of real calendars need once their rules have caught up with the present.
    static constexpr long stepsPerQuery = 4000;

    CalendarFile() = default;
    virtual ~CalendarFile() = default;
    CalendarFile(const CalendarFile &) = delete;
    CalendarFile &operator=(const CalendarFile &) = delete;

    // Number of events (masters and their changed occurrences) the text held.
    virtual size_t eventCount() const = 0;
    // Recurrence rules over all events.
    virtual size_t ruleCount() const = 0;
    // Steps the rules on towards `to` within the budget; the next pass starts where the budget ran out.
    virtual void advance(std::time_t from, std::time_t to, StepBudget &budget) = 0;
    // Appends the occurrences overlapping the interval [from, to] (Unix seconds) found so far.
    virtual void collect(std::time_t from, std::time_t to, std::vector<CalendarEvent> &out) const = 0;
};

// The iCalendar parser. The program keeps it (with libical) in the module "calendar", loaded the
// first time a calendar file is read, so that a program that never reads one never maps libical;
// tests link it in.
class CalendarModule {
public:
    // Where a reader gets the parser, asked for when first needed; none, with the reason, when it
    // cannot be had.
    using Loader = std::function<const CalendarModule *(QString *error)>;

    virtual ~CalendarModule() = default;
    // The text's events; times without a zone are read in floatingZone (an IANA id; UTC when
    // unknown). Any thread; each file is used by one thread at a time.
    virtual std::unique_ptr<CalendarFile> parse(std::string_view text, const std::string &floatingZone) const = 0;

    // The parser linked into this program (tests).
    static const CalendarModule &linked();
    // The module of this build from the program's module folder (or `folder`), loaded on first use;
    // none, with the reason, when it cannot be loaded.
    static const CalendarModule *load(QString *error = nullptr, const QString &folder = {});
};

} // namespace vorelo
