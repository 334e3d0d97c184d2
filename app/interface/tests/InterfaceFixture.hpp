#pragma once
#include "app/controller/test/TestController.hpp"

namespace vorelo::testing {

// The controller on doubles at Tuesday 2024-03-12 10:00 in New York, built on the first model() call.
struct InterfaceFixture : TestController {
    InterfaceFixture() : TestController(tamble::Date::fromUnix(1710252000)) {}

    // The user said no to notifications when Vorelo asked: reminders come in its own panel.
    void denyNotifications()
    {
        notifications->status = NotificationAuthorization::denied;
        notifications->grantOnRequest = false;
        model().requestNotificationPermission();
    }
};

} // namespace vorelo::testing
