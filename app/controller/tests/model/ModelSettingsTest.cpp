// Settings changes, permissions and the login item.
#include "app/controller/tests/model/ModelFixture.hpp"

#include <QLoggingCategory>

using namespace vorelo;
using namespace vorelo::testing;

namespace {

// Reads back what the model wrote under settingsKey.
class ModelSettings : public ModelFixture {
protected:
    // Dereferences the parse result, so use it only after a readable settings value has been
    // stored.
    tamble::ReminderSettings storedSettings() const
    {
        return *tamble::ReminderSettings::fromJson(standard.data(ReminderModel::settingsKey)->toStdString());
    }
};

// Once onboarded, an interval change announces chosenChanged, re-arms nextDue at now + 1200 (20 ×
// 60), stores the settings and asks once for notification permission.
TEST_F(ModelSettings, AChangeAppliesStoresAsksForNotificationsAndPublishes)
{
    standard.set(ReminderModel::onboardedKey, true);
    make();
    int chosenAnnounced = 0;
    QObject::connect(model.get(), &ReminderModel::chosenChanged, [&] { ++chosenAnnounced; });

    model->updateSettings([](auto &s) { s.intervalMinutes = 20; });
    QCoreApplication::processEvents();
    EXPECT_EQ(chosenAnnounced, 1);
    EXPECT_EQ(model->engine().settings.intervalMinutes, 20);
    EXPECT_EQ(model->engine().nextDue, clock.now() + 1200);
    EXPECT_EQ(storedSettings().intervalMinutes, 20);
    EXPECT_EQ(notifications->authorizationRequests, 1);

    // An edit that changes nothing is not announced, but still runs every other step.
    const int reloads = widgets->reloads;
    // The key is removed first to show that an edit changing nothing still writes the settings
    // back, asks again and reloads widgets.
    standard.remove(ReminderModel::settingsKey);
    model->updateSettings([](auto &) {});
    QCoreApplication::processEvents();
    EXPECT_EQ(chosenAnnounced, 1);
    EXPECT_TRUE(standard.data(ReminderModel::settingsKey));
    EXPECT_EQ(notifications->authorizationRequests, 2);
    EXPECT_EQ(widgets->reloads, reloads + 1);
}

// Enabling before onboarding asks nothing, and disabling after onboarding asks nothing either.
TEST_F(ModelSettings, NoNotificationRequestBeforeOnboardingOrWhileOff)
{
    make();
    model->setEnabled(true);
    QCoreApplication::processEvents();
    EXPECT_EQ(notifications->authorizationRequests, 0);
    model->finishOnboarding();
    model->setEnabled(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(notifications->authorizationRequests, 0);
}

// The request is the chooser of calendars: it opens each time the hold is turned on, also with
// calendars already chosen, and the hold stays on while the answer is access.
TEST_F(ModelSettings, TheCalendarHoldAsksForCalendarsEachTimeItIsTurnedOn)
{
    // One pass where access is granted and one where it is refused.
    for (const bool granted : {true, false}) {
        standard.values.clear();
        make();
        busy->fullAccess = true;
        busy->grantAccess = granted;
        // Turns the hold on twice per pass: each turn-on asks again, so the request count equals
        // the turn. The stored and chosen hold follow the answer.
        for (int time = 1; time <= 2; ++time) {
            model->updateSettings([](auto &s) { s.holdDuringCalendarEvents = true; });
            EXPECT_EQ(busy->accessRequests, time);
            EXPECT_EQ(model->chosen().holdDuringCalendarEvents, granted);
            EXPECT_EQ(storedSettings().holdDuringCalendarEvents, granted);
            model->updateSettings([](auto &s) { s.holdDuringCalendarEvents = false; });
            EXPECT_EQ(busy->accessRequests, time) << "turning it off never asks";
        }
    }
}

// launchAtLogin reports the login item's real state, not the requested one. A failed change is
// logged to stderr and leaves the old state. An item waiting for approval reads as off.
TEST_F(ModelSettings, LaunchAtLoginShowsTheActualStatus)
{
    make();
    model->setLaunchAtLogin(true);
    EXPECT_TRUE(model->launchAtLogin());

    loginItem->failure = QStringLiteral("disk full");
    ::testing::internal::CaptureStderr();
    model->setLaunchAtLogin(false);
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("Launch at login change failed: disk full"), std::string::npos) << log;
    EXPECT_TRUE(model->launchAtLogin());

    loginItem->failure.reset();
    loginItem->needsApproval = true;
    model->setLaunchAtLogin(false);
    model->setLaunchAtLogin(true);
    EXPECT_FALSE(model->launchAtLogin()) << "waiting for the user's approval";
}

// Authorized and provisional allow reminders without asking, and denied refuses. Not determined
// before onboarding counts as allowed with no request. After onboarding it asks once, and the
// answer decides.
TEST_F(ModelSettings, NotificationStatusDecidesHowRemindersAreShown)
{
    const struct {
        NotificationAuthorization status;
        bool onboarded, grant;
        bool allowed;
        int requests;
    } cases[] = {
        {NotificationAuthorization::authorized, true, true, true, 0},
        {NotificationAuthorization::provisional, true, true, true, 0},
        {NotificationAuthorization::denied, true, true, false, 0},
        {NotificationAuthorization::notDetermined, false, false, true, 0},
        {NotificationAuthorization::notDetermined, true, false, false, 1},
        {NotificationAuthorization::notDetermined, true, true, true, 1},
    };
    for (const auto &c : cases) {
        // A clean store per case; the onboarded flag is the only stored value.
        standard.values.clear();
        if (c.onboarded)
            standard.set(ReminderModel::onboardedKey, true);
        notificationsStatus = c.status;
        grantNotifications = c.grant;
        make(); // runs the start-up refresh
        EXPECT_EQ(model->notificationsAllowed(), c.allowed) << int(c.status) << c.onboarded;
        EXPECT_EQ(notifications->authorizationRequests, c.requests);
    }
}

} // namespace
