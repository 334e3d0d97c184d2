// Settings changes, notification permission and the login item.
#include "app/controller/ReminderModel.hpp"

#include "app/controller/BusyDetector.hpp"
#include "platform/clock/Clock.hpp"
#include "platform/defaults/Defaults.hpp"
#include "platform/loginitem/LoginItem.hpp"

#include <QDebug>

namespace vorelo {

// Applies the change to a copy of the chosen settings, then passes the result to the engine with a
// fresh clock reading and stores it as JSON under settingsKey.
void ReminderModel::updateSettings(const std::function<void(tamble::ReminderSettings &)> &change)
{
    const tamble::ReminderSettings old = chosen_;
    tamble::ReminderSettings updated = old;
    change(updated);
    setChosen(updated);
    changeEngine([&](tamble::ReminderEngine &e) { e.update(updated, readClock()); });
    standard_->set(settingsKey, QByteArray::fromStdString(updated.toJson()));

    QPointer<ReminderModel> self(this);
    if (updated.enabled && onboarded_) {
        // Queued, so the permission request runs only after this call has returned to the event
        // loop.
        QMetaObject::invokeMethod(this, [this] { requestNotificationPermission(); }, Qt::QueuedConnection);
    }
    writeWidgetSnapshot(true);

    // The request is the calendar chooser, opened on the current choice each time the hold is turned
    // on: the only place to change which calendars are read. Cancelling it keeps a readable choice.
    if (!old.holdDuringCalendarEvents && updated.holdDuringCalendarEvents) {
        busy_->requestCalendarAccess([self](bool granted) {
            if (self && !granted)
                self->disableCalendarHold();
        });
    }
}

void ReminderModel::setEnabled(bool enabled)
{
    updateSettings([enabled](tamble::ReminderSettings &s) { s.enabled = enabled; });
}

void ReminderModel::disableCalendarHold()
{
    updateSettings([](tamble::ReminderSettings &s) { s.holdDuringCalendarEvents = false; });
}

// The stored value comes from the item's own state after the attempt, so a failed change leaves
// the shown value matching the system.
void ReminderModel::setLaunchAtLogin(bool on)
{
    auto &item = *services_.loginItem;
    if (const auto error = item.setEnabled(on))
        qWarning().noquote() << QStringLiteral("Launch at login change failed: ") + *error;
    setLaunchAtLoginValue(item.isEnabled());
}

// Notifications count as allowed if the request was granted or the status then reads authorized or
// provisional. done runs only while the controller still exists.
void ReminderModel::requestNotificationPermission(std::function<void()> done)
{
    QPointer<ReminderModel> self(this);
    auto *center = services_.notificationCenter.get();
    center->requestAuthorization([self, center, done = std::move(done)](bool granted) mutable {
        if (!self)
            return;
        center->authorizationStatus([self, granted, done = std::move(done)](NotificationAuthorization status) {
            if (!self)
                return;
            self->setNotificationsAllowed(granted || status == NotificationAuthorization::authorized
                                          || status == NotificationAuthorization::provisional);
            if (done)
                done();
        });
    });
}

// Only a denied status turns notifications off, so an undecided status still counts as allowed.
// When it is undecided while reminders are on and onboarding is done, done is handed to the
// request so it runs once, at its end.
void ReminderModel::refreshNotificationStatus(std::function<void()> done)
{
    QPointer<ReminderModel> self(this);
    services_.notificationCenter->authorizationStatus([self, done = std::move(done)](NotificationAuthorization status) mutable {
        if (!self)
            return;
        self->setNotificationsAllowed(status != NotificationAuthorization::denied);
        if (status == NotificationAuthorization::notDetermined && self->engine_.settings.enabled && self->onboarded_) {
            self->requestNotificationPermission(std::move(done));
            return;
        }
        if (done)
            done();
    });
}

// Passes the status on unchanged, with no effect on notificationsAllowed.
void ReminderModel::notificationAuthorizationStatus(std::function<void(NotificationAuthorization)> done)
{
    services_.notificationCenter->authorizationStatus(std::move(done));
}

} // namespace vorelo
