/*
 * Tests the onboarding pages against ModelFixture's model. open() calls make(), builds a view over
 * the model whose done callback counts presses, and shows it. The helpers find checkboxes, labels
 * and pickers by their visible text, so the tests follow the wording. settings() reads the
 * engine's live settings, while stored() parses the JSON saved under the settings key, so a test
 * can tell a change in memory from a saved one. WelcomeWindowTest checks that the break-window
 * owner keeps one setup window with its page until Done.
 */
#include "app/controller/DurationText.hpp"
#include "app/controller/tests/model/ModelFixture.hpp"
#include "app/windows/DesktopBreakWindows.hpp"
#include "app/windows/OnboardingView.hpp"
#include "app/windows/tests/ManualTimerSource.hpp"
#include "app/windows/tests/WindowTesting.hpp"
#include "kit/BreakRoutines.hpp"

#include "app/style/Palette.hpp"
#include "tests/support/Palettes.hpp"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QSpontaneKeyEvent>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

namespace vorelo {
namespace {

using testing::buttonTitled;

// The notice's wording on Linux.
const QString notificationsOffText =
    "Notifications are off, so reminders will appear as a small floating panel instead. As soon as a notification "
    "service that shows buttons is running (most desktops have one) and allows Vorelo's notifications, reminders "
    "come as notifications.";

class OnboardingTest : public testing::ModelFixture {
protected:
    void TearDown() override
    {
        // The view is destroyed before deferred deletions are flushed, so whatever it queued is
        // gone before the next test.
        view.reset();
        testing::flushDeletes();
    }

    OnboardingView &open()
    {
        // make() has to come first, because the view is built over `*model`.
        make();
        view = std::make_unique<OnboardingView>(*model, [this] { ++doneCount; });
        view->show();
        return *view;
    }
    // Matches the visible text or the accessible name and returns the first match, or nullptr if
    // none matches.
    QCheckBox *toggleTitled(const QString &title) const
    {
        for (auto *box : view->findChildren<QCheckBox *>())
            if (box->text() == title || box->accessibleName() == title)
                return box;
        return nullptr;
    }
    QLabel *labelTitled(const QString &title) const
    {
        // Needs exact text equality; returns the first matching label or nullptr.
        for (auto *label : view->findChildren<QLabel *>())
            if (label->text() == title)
                return label;
        return nullptr;
    }
    // The picker a label names ("Remind me every", "From", "to").
    QComboBox *pickerNamed(const QString &title) const
    {
        QLabel *label = labelTitled(title);
        // Returns nullptr both when no label has the title and when its buddy is not a combo box.
        return label ? qobject_cast<QComboBox *>(label->buddy()) : nullptr;
    }
    const tamble::ReminderSettings &settings() const { return model->engine().settings; }
    std::optional<tamble::ReminderSettings> stored() const
    {
        // No saved data gives nullopt; otherwise the parse result is returned as it is, which is
        // itself optional.
        const auto json = standard.data(ReminderModel::settingsKey);
        return json ? tamble::ReminderSettings::fromJson(json->toStdString()) : std::nullopt;
    }

    std::unique_ptr<OnboardingView> view;
    int doneCount = 0;
};

TEST_F(OnboardingTest, PagesMoveWithContinueAndBackAndReturnPressesDoneOnce)
{
    open();
    struct Page {
        bool back;
        const char *counter;
        bool continues;
    };
    // Each page lists whether Back shows, the step counter text, and whether Continue shows; Done
    // shows exactly where Continue does not.
    const std::vector<Page> pages{{false, "Step 1 of 3", true}, {true, "Step 2 of 3", true}, {true, "Step 3 of 3", false}};
    for (size_t i = 0; i < pages.size(); ++i) {
        EXPECT_EQ(view->step(), int(i));
        EXPECT_EQ(!buttonTitled(view.get(), "Back")->isHidden(), pages[i].back) << i;
        EXPECT_NE(labelTitled(pages[i].counter), nullptr) << i;
        EXPECT_EQ(!buttonTitled(view.get(), "Continue")->isHidden(), pages[i].continues) << i;
        EXPECT_EQ(!buttonTitled(view.get(), "Done")->isHidden(), !pages[i].continues) << i;
        // Return with a checkbox of the current page focused moves on to the next page; the toggle
        // chosen is one that lives on that page.
        if (pages[i].continues)
            QTest::keyClick(toggleTitled(i == 0 ? "Eye breaks: every 20 minutes, look far away for 20 seconds"
                                                : "Only during work hours"),
                            Qt::Key_Return);
    }
    EXPECT_EQ(doneCount, 0);
    // On the last page, Return on the view presses Done exactly once.
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_EQ(doneCount, 1);

    // Two Back presses from the third page lead to the first page, where Back is hidden.
    buttonTitled(view.get(), "Back")->click();
    buttonTitled(view.get(), "Back")->click();
    EXPECT_EQ(view->step(), 0);
    EXPECT_TRUE(buttonTitled(view.get(), "Back")->isHidden());
}

TEST_F(OnboardingTest, EveryToggleWritesItsSettingThroughTheController)
{
    open();
    // Pairs each toggle title with a member pointer, so one loop can check both the live setting
    // and the saved JSON for every toggle.
    const std::vector<std::pair<QString, bool tamble::ReminderSettings::*>> toggles{
        {"Eye breaks: every 20 minutes, look far away for 20 seconds", &tamble::ReminderSettings::eyeBreaks},
        {"Only during work hours", &tamble::ReminderSettings::workHoursOnly},
        {"Weekdays only", &tamble::ReminderSettings::weekdaysOnly},
        {"Wait while the camera or microphone is on, or something is full screen",
         &tamble::ReminderSettings::holdDuringMeetings},
    };
    for (const auto &[title, field] : toggles) {
        QCheckBox *box = toggleTitled(title);
        ASSERT_NE(box, nullptr) << title.toStdString();
        // The value is read again on each pass, and the click must flip it.
        const bool before = settings().*field;
        EXPECT_EQ(box->isChecked(), before) << title.toStdString();
        box->click();
        EXPECT_EQ(settings().*field, !before) << title.toStdString();
        ASSERT_TRUE(stored().has_value());
        // stored() re-reads storage, so this shows the click itself saved the change.
        EXPECT_EQ((*stored()).*field, !before) << "saved at once: " << title.toStdString();
    }

    // A change made elsewhere shows at once.
    model->updateSettings([](tamble::ReminderSettings &s) { s.eyeBreaks = false; });
    // The box follows a setting changed through the model, without any click.
    EXPECT_FALSE(toggleTitled("Eye breaks: every 20 minutes, look far away for 20 seconds")->isChecked());
}

TEST_F(OnboardingTest, CalendarToggleIsUndoneByTheControllerWhenAccessIsRefused)
{
    open();
    // With access refused, the controller turns the setting back off; processEvents lets that
    // answer arrive before the checks.
    busy->grantAccess = false;
    toggleTitled("Also wait during calendar events (asks for calendar access)")->click();
    QCoreApplication::processEvents();
    EXPECT_FALSE(settings().holdDuringCalendarEvents);
    EXPECT_FALSE(toggleTitled("Also wait during calendar events (asks for calendar access)")->isChecked());
}

TEST_F(OnboardingTest, IntervalPickerOffersTheChoicesInWideMinutes)
{
    open();
    QComboBox *interval = pickerNamed("Remind me every");
    ASSERT_NE(interval, nullptr);
    // One item for each interval choice, labelled by minutesText in its wide form.
    ASSERT_EQ(interval->count(), int(tamble::ReminderSettings::intervalChoices.size()));
    for (int i = 0; i < interval->count(); ++i)
        EXPECT_EQ(interval->itemText(i), minutesText(tamble::ReminderSettings::intervalChoices[size_t(i)], UnitWidth::wide));
    EXPECT_EQ(interval->currentData().toLongLong(), settings().intervalMinutes);

    interval->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the test emits it by hand, as a user's choice
    // would.
    emit interval->activated(0);
    EXPECT_EQ(settings().intervalMinutes, tamble::ReminderSettings::intervalChoices[0]);

    model->updateSettings([](tamble::ReminderSettings &s) { s.intervalMinutes = 25; });
    // 25 minutes is not among the choices, so the picker shows no selection (index -1).
    EXPECT_EQ(interval->currentIndex(), -1) << "a value outside the choices selects none";

    // A wheel turn over it is no choice: it goes on to the window, the setting stays.
    model->updateSettings([](tamble::ReminderSettings &s) { s.intervalMinutes = 45; });
    // One notch down (angle delta -120) over the picker at (5, 5).
    QWheelEvent wheel(QPointF(5, 5), interval->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Marked spontaneous so that Qt passes the event up to the parents when the picker ignores it.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(interval, &wheel); // as from the window system: passed on to the parents while ignored
    EXPECT_FALSE(wheel.isAccepted());
    // The wheel left the setting and the picker at 45.
    EXPECT_EQ(settings().intervalMinutes, 45);
    EXPECT_EQ(interval->currentData().toLongLong(), 45);
}

TEST_F(OnboardingTest, ColoursFollowTheTheme)
{
    testing::ScopedPalette light(testing::lightPalette());
    // With notifications denied, the third page shows the off notice; two goOn() calls reach that
    // page.
    notificationsStatus = NotificationAuthorization::denied;
    open();
    view->goOn();
    view->goOn();
    QLabel *off = nullptr;
    for (auto *label : view->findChildren<QLabel *>())
        if (label->text().startsWith("Notifications are off"))
            off = label;
    ASSERT_NE(off, nullptr);
    // The notice uses holdAmber's light colour and changes to its dark one when the theme
    // switches; the "on" label takes goalGreen's dark colour.
    EXPECT_EQ(off->palette().color(QPalette::WindowText), holdAmber().light());
    testing::switchTheme(testing::darkPalette());
    EXPECT_EQ(off->palette().color(QPalette::WindowText), holdAmber().dark());
    EXPECT_EQ(labelTitled("Notifications are on")->palette().color(QPalette::WindowText), goalGreen().dark());
}

TEST_F(OnboardingTest, GoalStepperStaysWithinOneToTwenty)
{
    open();
    auto buttons = view->findChildren<QToolButton *>();
    QToolButton *down = nullptr, *up = nullptr;
    // Every tool button whose text is not "+" is taken as the down button.
    for (auto *b : buttons)
        (b->text() == "+" ? up : down) = b;
    ASSERT_TRUE(down && up);

    // From 2, one press down gives 1, disables the down button, and the label reads in the
    // singular.
    model->updateSettings([](tamble::ReminderSettings &s) { s.dailyGoal = 2; });
    down->click();
    EXPECT_EQ(settings().dailyGoal, 1);
    EXPECT_FALSE(down->isEnabled());
    EXPECT_NE(labelTitled("Daily goal: 1 break"), nullptr);

    model->updateSettings([](tamble::ReminderSettings &s) { s.dailyGoal = 19; });
    // From 19, one press up gives 20 and disables the up button; a further click stays at 20.
    up->click();
    EXPECT_EQ(settings().dailyGoal, 20);
    EXPECT_FALSE(up->isEnabled());
    up->click();
    EXPECT_EQ(settings().dailyGoal, 20);
}

TEST_F(OnboardingTest, WorkHoursOffHidesTheHoursWithoutChangingThem)
{
    open();
    // The hour pickers are on the second page.
    view->goOn();
    model->updateSettings([](tamble::ReminderSettings &s) {
        s.workHoursOnly = true;
        s.startHour = 20;
        s.endHour = 6; // any pair is accepted
        s.weekdaysOnly = false;
    });
    QComboBox *from = pickerNamed("From");
    QComboBox *to = pickerNamed("to");
    ASSERT_TRUE(from && to);
    EXPECT_EQ(from->currentData().toLongLong(), 20);
    EXPECT_EQ(to->currentData().toLongLong(), 6);
    EXPECT_TRUE(from->isVisibleTo(view.get()));

    // Turning work hours off hides the pickers and the weekdays toggle, but the start, end and
    // weekdays values stay as they were.
    toggleTitled("Only during work hours")->click();
    EXPECT_FALSE(from->isVisibleTo(view.get()));
    EXPECT_FALSE(toggleTitled("Weekdays only")->isVisibleTo(view.get()));
    EXPECT_EQ(settings().startHour, 20);
    EXPECT_EQ(settings().endHour, 6);
    EXPECT_FALSE(settings().weekdaysOnly);

    toggleTitled("Only during work hours")->click();
    EXPECT_TRUE(from->isVisibleTo(view.get()));
    EXPECT_TRUE(toggleTitled("Weekdays only")->isVisibleTo(view.get()));
    EXPECT_EQ(from->currentData().toLongLong(), 20);

    // Item 7 carries the hour 7, since items hold the hours 0 to 23 in order.
    from->setCurrentIndex(7);
    emit from->activated(7);
    EXPECT_EQ(settings().startHour, 7);
}

TEST_F(OnboardingTest, HourLabelsAreTodaysTimesAndASkippedHourShowsTheNextOne)
{
    // The spring-forward Sunday in New York: 2:00 does not exist.
    clock.set(tamble::Date(763308000 - 86400));
    // The view is opened after the clock is set, so its labels are built for that day.
    open();
    QComboBox *from = pickerNamed("From");
    ASSERT_EQ(from->count(), 24);
    for (int hour = 0; hour < 24; ++hour)
        EXPECT_EQ(from->itemData(hour).toLongLong(), hour);
    // Labels put a narrow no-break space (U+202F) before AM or PM.
    EXPECT_EQ(from->itemText(0), "12:00\u202fAM");
    EXPECT_EQ(from->itemText(14), "2:00\u202fPM");
    // On that day hour 2 does not exist, so its label shows the next hour, 3:00 AM, while its data
    // stays 2.
    EXPECT_EQ(from->itemText(2), from->itemText(3));
    EXPECT_EQ(from->itemText(3), "3:00\u202fAM");
}

TEST_F(OnboardingTest, LaunchAtLoginToggleShowsWhatTheLoginItemSays)
{
    open();
    QCheckBox *box = toggleTitled("Open Vorelo when you log in");
    box->click();
    EXPECT_TRUE(model->launchAtLogin());
    EXPECT_TRUE(loginItem->enabled);
    EXPECT_TRUE(box->isChecked());

    // With the login item set to fail, the click cannot change it, and the box shows the enabled
    // state read back.
    loginItem->failure = "not allowed";
    box->click();
    EXPECT_TRUE(box->isChecked()) << "a failed change shows the state read back";
}

TEST_F(OnboardingTest, NotificationRowFollowsTheStatusReadOnAppearance)
{
    struct Case {
        NotificationAuthorization status;
        bool button, off, on;
    };
    // Each case lists the status and whether the Allow button, the off notice and the "on" row
    // show.
    const std::vector<Case> cases{{NotificationAuthorization::notDetermined, true, false, false},
                                  {NotificationAuthorization::denied, false, true, false},
                                  {NotificationAuthorization::authorized, false, false, true},
                                  {NotificationAuthorization::provisional, false, false, true}};
    for (const Case &c : cases) {
        notificationsStatus = c.status;
        // The view reads the status when it appears, so hiding and showing it again after setting
        // `notifications->status` brings the row up to date.
        open();
        notifications->status = c.status;
        view->hide();
        view->show();
        // The status as an integer, used only to name the failing case.
        const int at = int(c.status);
        EXPECT_EQ(!buttonTitled(view.get(), "Allow notifications")->isHidden(), c.button) << at;
        EXPECT_EQ(!labelTitled(notificationsOffText)->isHidden(),
                  c.off)
            << at;
        // The "on" text sits in a row widget, so visibility is checked on its parent.
        EXPECT_EQ(!labelTitled("Notifications are on")->parentWidget()->isHidden(), c.on) << at;
        // The view and model are dropped after each case, so the next open() starts fresh with the
        // new status.
        view.reset();
        model.reset();
    }
}

// A notification service that starts or stops while the window is open changes the row at once.
TEST_F(OnboardingTest, NotificationRowFollowsAServiceThatComesOrGoesWhileOpen)
{
    notificationsStatus = NotificationAuthorization::denied;
    open();
    view->goOn();
    view->goOn();
    notifications->status = NotificationAuthorization::denied;
    view->hide();
    view->show();
    ASSERT_FALSE(labelTitled(notificationsOffText)->isHidden());
    for (const auto status : {NotificationAuthorization::authorized, NotificationAuthorization::denied,
                              NotificationAuthorization::authorized}) {
        notifications->status = status;
        // Each change signal, once processed, flips the row between the off notice and the "on"
        // row.
        emit notifications->authorizationChanged();
        QCoreApplication::processEvents();
        const bool on = status == NotificationAuthorization::authorized;
        EXPECT_EQ(view->notificationStatus(), status);
        EXPECT_EQ(labelTitled(notificationsOffText)->isHidden(), on);
        EXPECT_EQ(labelTitled("Notifications are on")->parentWidget()->isHidden(), !on);
    }
}

TEST_F(OnboardingTest, AllowNotificationsShowsTheAnswer)
{
    notificationsStatus = NotificationAuthorization::notDetermined;
    // The request is answered with a refusal, and the status read afterwards is denied.
    grantNotifications = false;
    open();
    notifications->status = NotificationAuthorization::notDetermined;
    view->hide();
    view->show();
    notifications->status = NotificationAuthorization::denied;
    buttonTitled(view.get(), "Allow notifications")->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(view->notificationStatus(), NotificationAuthorization::denied);
    // Once an answer exists, the Allow button is hidden.
    EXPECT_TRUE(buttonTitled(view.get(), "Allow notifications")->isHidden());
}

// `timers` is declared before `desktop`, so the timer source is built first and destroyed last.
class WelcomeWindowTest : public testing::ModelFixture {
protected:
    void TearDown() override
    {
        desktop.reset();
        testing::flushDeletes();
    }
    OnboardingView *onboarding() const
    {
        return desktop->setupWindow() ? desktop->setupWindow()->findChild<OnboardingView *>() : nullptr;
    }

    testing::ManualTimerSource timers;
    std::unique_ptr<DesktopBreakWindows> desktop = std::make_unique<DesktopBreakWindows>(&timers);
};

TEST_F(WelcomeWindowTest, IsReusedWithItsPageUntilDone)
{
    make();
    // The setup view is handed over before showSetup() builds the window around it.
    desktop->setSetupView(OnboardingView::forWelcomeWindow(*model));
    desktop->showSetup();
    QWidget *window = desktop->setupWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), "Welcome to Vorelo");
    EXPECT_EQ(window->size(), QSize(460, 440));
    EXPECT_FALSE(window->windowFlags() & Qt::WindowStaysOnTopHint);
    onboarding()->goOn();

    // Closed with its close button on page 2, it comes back as it was.
    window->close();
    // Reopening after a close gives back the same window, still on the second page.
    desktop->showSetup();
    EXPECT_EQ(desktop->setupWindow(), window);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(onboarding()->step(), 1);

    // Break windows come and go around it.
    desktop->showOverlays("m", [] {}, [] {}, [] {});
    desktop->showBreak(tamble::BreakRoutines::all().front(), [](bool, qint64) {});
    // closeAll() leaves the setup window in place.
    desktop->closeAll();
    EXPECT_EQ(desktop->setupWindow(), window);

    onboarding()->goOn();
    // Done marks the model onboarded, saves that under the onboarded key, and removes the setup
    // window.
    buttonTitled(window, "Done")->click();
    EXPECT_TRUE(model->onboarded());
    EXPECT_EQ(standard.boolValue(ReminderModel::onboardedKey), true);
    EXPECT_EQ(desktop->setupWindow(), nullptr);

    // After Done, showSetup() builds a new window starting on the first page, without another
    // setSetupView() call.
    desktop->showSetup();
    ASSERT_NE(desktop->setupWindow(), nullptr);
    EXPECT_EQ(onboarding()->step(), 0) << "a fresh window after Done";
}

} // namespace
} // namespace vorelo
