// The break-flow windows and the welcome window as a screen reader meets them.
#include "app/interface/tests/InterfaceFixture.hpp"
#include "app/windows/BreakView.hpp"
#include "app/windows/DesktopBreakWindows.hpp"
#include "app/windows/EyeBreakView.hpp"
#include "app/windows/KeyableWindow.hpp"
#include "app/windows/OnboardingView.hpp"
#include "app/windows/RoutineTexts.hpp"
#include "app/windows/tests/ManualTimerSource.hpp"
#include "app/windows/tests/WindowTesting.hpp"
#include "kit/BreakRoutines.hpp"
#include "platform/texts/Texts.hpp"
#include "tests/support/AccessibilityCheck.hpp"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QTest>
#include <gtest/gtest.h>

namespace vorelo::testing {
namespace {

// Joins the list with newlines so a gtest failure message prints one accessibility problem or tab
// stop per line; an empty list gives an empty string.
std::string lines(const QStringList &list)
{
    return list.join(u'\n').toStdString();
}

QString nameOf(QObject *object)
{
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(object);
    return element ? element->text(QAccessible::Name) : QStringLiteral("<none>");
}

// Each test gets a fresh set of break windows driven by a manual timer source, so no break time
// passes unless the test advances the timers itself.
class BreakWindowsAccessibility : public ::testing::Test {
protected:
    void TearDown() override
    {
        // The windows are destroyed before flushDeletes runs, so it runs after their destruction
        // and within this test rather than the next.
        windows.reset();
        flushDeletes();
    }
    BreakView *breakView() const { return windows->breakPanel()->findChild<BreakView *>(); }
    // Dereferences eyePanel() unchecked, so it may only be called while the eye panel is shown;
    // the panel pointer becomes null once it closes.
    EyeBreakView *eyeView() const { return windows->eyePanel()->findChild<EyeBreakView *>(); }

    // Declared before windows, which keeps its address: members are built in order and destroyed
    // in reverse, so the timer source outlives the windows.
    ManualTimerSource timers;
    std::unique_ptr<DesktopBreakWindows> windows = std::make_unique<DesktopBreakWindows>(&timers);
};

TEST_F(BreakWindowsAccessibility, GuidedBreakIsAnnouncedStepByStepAndStartsOnItsDefaultAction)
{
    // The step count, step seconds and texts all come from this routine, so the test follows
    // whatever the first routine holds.
    const tamble::BreakRoutine &routine = tamble::BreakRoutines::all().front();
    // Created before the break is shown, so the opening announcement is among the events heard.
    AccessibilityEvents heard;
    windows->showBreak(routine, [](bool, qint64) {});
    QWidget *panel = windows->breakPanel();
    EXPECT_EQ(accessibilityProblems(*panel), QStringList()) << lines(accessibilityProblems(*panel));

    // Focus starts where Return acts: Space must not end the break at once.
    EXPECT_EQ(panel->focusWidget(), buttonTitled(panel, text("Next step")));
    EXPECT_EQ(tabStops(*panel), (QStringList{text("End break"), text("Next step")}));

    // Steps are counted from zero but read from one: step(0) of a four-step routine reads "Step 1
    // of 4. " followed by the step's title and instruction.
    const auto step = [&](size_t i) {
        return text("Step %lld of %lld", {qint64(i + 1), qint64(routine.steps.size())}) + ". " +
               localizedTitle(routine.steps[i]) + ". " + localizedInstruction(routine.steps[i]);
    };
    // The routine's title and its first step arrive together as a single announcement, not as two.
    EXPECT_EQ(heard.announcements(), QStringList{localizedTitle(routine) + ". " + step(0)});

    // Seconds pass without a word; the next step is said once, whether its time came or it was asked for.
    heard.events.clear();
    // Stops one second short of the first step's end: a 30-second step advances 29 seconds, and
    // nothing may be said or renamed meanwhile.
    timers.advanceSeconds(int(routine.steps[0].seconds) - 1);
    EXPECT_TRUE(heard.announcements().isEmpty()) << lines(heard.announcements());
    EXPECT_TRUE(heard.renames().isEmpty()) << lines(heard.renames());
    // The last second moves to step two and the click to step three, so exactly two announcements
    // follow; this needs a routine of at least three steps.
    timers.advanceSeconds(1);
    buttonTitled(panel, text("Next step"))->click();
    EXPECT_EQ(heard.announcements(), (QStringList{step(1), step(2)}));

    // Run to its end, the panel closes by itself: that is said too.
    heard.events.clear();
    // 120 seconds is taken to cover every remaining step, after which the panel must be gone.
    timers.advanceSeconds(120);
    EXPECT_EQ(windows->breakPanel(), nullptr);
    // Only the last announcement is checked, so step announcements made during the run may come
    // before it.
    EXPECT_EQ(heard.announcements().last(), text("Break finished"));
}

TEST_F(BreakWindowsAccessibility, OverlaysAreAnnouncedOnceAndStartOnTheBreakButton)
{
    AccessibilityEvents heard;
    windows->showOverlays(QStringLiteral("You've been sitting for 45 minutes."), [] {}, [] {}, [] {});
    // The two overlays yield a single announcement in the list below, not one per overlay.
    ASSERT_EQ(windows->overlays().size(), 2);
    for (KeyableWindow *overlay : windows->overlays())
        EXPECT_EQ(accessibilityProblems(*overlay), QStringList()) << lines(accessibilityProblems(*overlay));
    EXPECT_EQ(heard.announcements(),
              QStringList{text("Time for a break") + QStringLiteral(". You've been sitting for 45 minutes.")});
    KeyableWindow *first = windows->overlays().front();
    // Only the first overlay's focus and tab order are checked.
    EXPECT_EQ(first->focusWidget(), buttonTitled(first, text("Start 1-minute break")));
    EXPECT_EQ(tabStops(*first), (QStringList{text("Start 1-minute break"), text("I stood up"), text("Skip for now (Esc)")}));
}

TEST_F(BreakWindowsAccessibility, PromptIsAnnouncedAndItsButtonsCanTakeTheKeyboard)
{
    AccessibilityEvents heard;
    // The title, message and button labels are plain strings with no text() lookup, so the
    // expected announcement and tab stops compare them literally.
    windows->showPrompt(QStringLiteral("Time to stand up"), QStringLiteral("You've been sitting for 45 minutes."),
                        {{QStringLiteral("I stood up"), [] {}}, {QStringLiteral("Snooze"), [] {}}});
    QWidget *prompt = windows->prompt();
    EXPECT_EQ(accessibilityProblems(*prompt), QStringList()) << lines(accessibilityProblems(*prompt));
    EXPECT_EQ(heard.announcements(), QStringList{"Time to stand up. You've been sitting for 45 minutes."});
    // Both conditions together: the prompt may take the keyboard, yet is not activated when it
    // appears.
    EXPECT_FALSE(prompt->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(prompt->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(tabStops(*prompt), (QStringList{"I stood up", "Snooze"}));
}

TEST_F(BreakWindowsAccessibility, EyeBreakIsAnnouncedTakesTheKeyboardWhenGivenAndCountsDownQuietly)
{
    AccessibilityEvents heard;
    std::vector<bool> outcomes;
    // The callback records each outcome, so the vector shows both how often it was called and
    // whether the break was completed.
    windows->showEyeBreak(20, [&](bool completed) { outcomes.push_back(completed); });
    QWidget *panel = windows->eyePanel();
    EXPECT_EQ(accessibilityProblems(*panel), QStringList()) << lines(accessibilityProblems(*panel));
    EXPECT_EQ(heard.announcements(), QStringList{text("Rest your eyes") + ". " +
                                                 text("Look at something about 20 feet (6\u00a0m) away until the timer ends.")});

    // Shown without taking the focus, yet a click or the window switcher can give it the keyboard.
    EXPECT_FALSE(panel->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_EQ(tabStops(*panel), QStringList{text("Skip")});

    // The panel's label is read with the seconds left, but never pushed as a new name.
    EXPECT_EQ(nameOf(eyeView()), pluralText("Eye break, %lld seconds left", 20, {qint64(20)}));
    heard.events.clear();
    // Three of the twenty seconds pass, so the name reads 17; pluralText takes the count for the
    // plural form and the value for %lld.
    timers.advanceSeconds(3);
    EXPECT_EQ(nameOf(eyeView()), pluralText("Eye break, %lld seconds left", 17, {qint64(17)}));
    EXPECT_TRUE(heard.renames().isEmpty()) << lines(heard.renames());
    EXPECT_TRUE(heard.announcements().isEmpty());

    // Its end, when the panel closes by itself, is said.
    timers.advanceSeconds(17);
    EXPECT_EQ(outcomes, std::vector<bool>{true});
    EXPECT_EQ(heard.announcements(), QStringList{text("Eye break finished")});
}

TEST_F(BreakWindowsAccessibility, SkippingAnEyeBreakWithSpaceSaysNothingMore)
{
    std::vector<bool> outcomes;
    windows->showEyeBreak(20, [&](bool completed) { outcomes.push_back(completed); });
    // Created after the panel was shown, so its opening announcement is left out and only what
    // follows the key press is heard.
    AccessibilityEvents heard;
    QAbstractButton *skip = buttonTitled(windows->eyePanel(), text("Skip"));
    ASSERT_NE(skip, nullptr);
    // Space activates the focused Skip button; false in the outcomes marks a break that was not
    // completed.
    QTest::keyClick(skip, Qt::Key_Space);
    EXPECT_EQ(outcomes, std::vector<bool>{false});
    EXPECT_TRUE(heard.announcements().isEmpty()) << "the user pressed it: nothing to tell";
}

// The fixture is declared first; the windows hold the address of the timer source declared just
// before them.
class WelcomeAccessibility : public ::testing::Test {
protected:
    InterfaceFixture f;
    ManualTimerSource timers;
    DesktopBreakWindows windows{&timers};
};

TEST_F(WelcomeAccessibility, EveryPageNamesItsControlsAndHidesItsPictures)
{
    // Both settings are made before the onboarding view is built from the model.
    f.notificationsStatus = NotificationAuthorization::authorized;
    f.model().updateSettings([](tamble::ReminderSettings &s) { s.workHoursOnly = true; });
    windows.setSetupView(OnboardingView::forWelcomeWindow(f.model()));
    windows.showSetup();
    QWidget *window = windows.setupWindow();
    auto *view = window->findChild<OnboardingView *>();
    for (int page = 1; page <= 3; ++page) {
        // Pending events are processed before each page is checked, so the check sees the page
        // after its updates.
        QApplication::processEvents();
        EXPECT_EQ(accessibilityProblems(*window), QStringList()) << "page " << page << "\n" << lines(accessibilityProblems(*window));
        // Called after every check, so the third page is also left; the three goBack calls below
        // undo these three steps.
        view->goOn();
    }
    view->goBack();
    view->goBack();
    view->goBack();

    // The pickers are read by their captions, the choice being their value.
    QStringList pickers;
    // findChildren collects the combo boxes from the whole window tree; sorting makes the
    // comparison independent of their order in that tree.
    for (QComboBox *box : window->findChildren<QComboBox *>())
        pickers << nameOf(box);
    pickers.sort();
    EXPECT_EQ(pickers, (QStringList{text("From"), text("Remind me every"), text("to")}));

    // The goal's − and + say what they change, and say it again when it changed.
    const QStringList stops = tabStops(*window);
    // Checked among the tab stops first, so the Increase button must be reachable from the
    // keyboard, not merely present.
    ASSERT_TRUE(stops.contains(text("Increase"))) << lines(stops);
    // An immediately invoked lambda finds the button by its accessible name, since that name is
    // what the test relies on.
    auto *increase = [&]() -> QAbstractButton * {
        for (auto *b : window->findChildren<QAbstractButton *>())
            if (nameOf(b) == text("Increase"))
                return b;
        return nullptr;
    }();
    ASSERT_NE(increase, nullptr);
    QAccessibleInterface *element = QAccessible::queryAccessibleInterface(increase);
    // The goal starts at 8, so one click must bring the description to 9.
    EXPECT_EQ(element->text(QAccessible::Description), pluralText("Daily goal: %lld breaks", 8, {qint64(8)}));
    AccessibilityEvents heard;
    increase->click();
    EXPECT_EQ(element->text(QAccessible::Description), pluralText("Daily goal: %lld breaks", 9, {qint64(9)}));
    // Each matching event adds one through the bool-to-int conversion; a single click must raise
    // exactly one DescriptionChanged on this button.
    int told = 0;
    for (const auto &e : heard.events)
        told += e.type == QAccessible::DescriptionChanged && e.object == increase;
    EXPECT_EQ(told, 1);
}

} // namespace
} // namespace vorelo::testing
