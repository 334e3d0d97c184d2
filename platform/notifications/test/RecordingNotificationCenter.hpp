/*
 * Stands in for a notification center in tests. Each call is stored in a public field, and add and
 * removeAllDelivered also append a line to log, so tests can check the order of calls.
 */
#pragma once
#include "platform/notifications/NotificationCenter.hpp"

namespace vorelo {

// Records what the controller posts; answers authorization at once with a chosen status.
class RecordingNotificationCenter final : public NotificationCenter {
public:
    using NotificationCenter::NotificationCenter;

    void setCategories(const QList<NotificationCategory> &c) override { categories = c; }
    void add(const NotificationRequest &request) override
    {
        added << request;
        log << QStringLiteral("add:") + request.categoryIdentifier;
    }
    void removeAllDelivered() override
    {
        ++removals;
        log << QStringLiteral("removeAll");
    }
    void requestAuthorization(std::function<void(bool)> done) override
    {
        ++authorizationRequests;
        // A granted request also makes later authorizationStatus calls report authorized; a
        // refusal leaves status as it was.
        if (grantOnRequest)
            status = NotificationAuthorization::authorized;
        // done runs before requestAuthorization returns, unlike the asynchronous centers.
        done(grantOnRequest);
    }
    void authorizationStatus(std::function<void(NotificationAuthorization)> done) override { done(status); }

    // As if the user chose an action of a posted notification.
    void respond(const QString &action, const QString &category) { emit responseReceived(action, category); }

    QList<NotificationCategory> categories;
    QList<NotificationRequest> added;
    QStringList log;
    int removals = 0;
    int authorizationRequests = 0;
    NotificationAuthorization status = NotificationAuthorization::authorized;
    bool grantOnRequest = true;
};

} // namespace vorelo
