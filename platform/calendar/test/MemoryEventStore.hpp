#pragma once
#include "platform/calendar/EventStore.hpp"

namespace vorelo {

// Events and an access answer set by the test; counts the queries.
class MemoryEventStore : public EventStore {
public:
    bool hasFullAccess() const override { return fullAccess; }
    std::vector<CalendarEvent> events(tamble::Date from, tamble::Date to) override
    {
        ++queries;
        std::vector<CalendarEvent> out;
        for (const auto &e : stored)
            if (e.start <= to && e.end >= from)
                out.push_back(e);
        return out;
    }
    void requestFullAccess(std::function<void(bool)> done) override
    {
        ++requests;
        fullAccess = fullAccess || grant;
        done(grant);
    }

    bool fullAccess = false;
    bool grant = false; // the user's answer to the next request
    std::vector<CalendarEvent> stored;
    int queries = 0;
    int requests = 0;
};

} // namespace vorelo
