#pragma once
#include "app/controller/BusyDetector.hpp"

namespace vorelo::testing {

// A busy detector whose answer the test sets; counts the questions.
class FakeBusyDetector final : public BusyDetector {
public:
    std::optional<QString> busyReason(const tamble::ReminderSettings &, tamble::Date) override
    {
        ++questions;
        return reason;
    }
    void requestCalendarAccess(std::function<void(bool)> done) override
    {
        ++accessRequests;
        done(grantAccess);
    }
    bool hasFullCalendarAccess() const override { return fullAccess; }

    std::optional<QString> reason;
    int questions = 0;
    int accessRequests = 0;
    bool grantAccess = false;
    bool fullAccess = false;
};

} // namespace vorelo::testing
