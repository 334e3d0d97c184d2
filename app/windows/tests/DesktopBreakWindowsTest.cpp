/*
 * Exercises DesktopBreakWindows, which owns the per-screen overlays, the top-right reminder
 * prompt, the eye-break panel and the guided-break panel. A ManualTimerSource makes time pass only
 * when a test advances it. The fixture records each callback as a string, often with how many
 * windows were still up, so tests can check that windows close before or after their actions run.
 * Tests assume two offscreen screens and call flushDeletes() before checking QPointers, so
 * deferred deletions have happened. Further tests cover KeyableWindow's Escape handling, the
 * colours used by never-active windows, and keys acting on a quiet panel only once the user moves
 * to it.
 */
#include "app/style/FocusRing.hpp"
#include "app/windows/DesktopBreakWindows.hpp"
#include "app/windows/EyeBreakView.hpp"
#include "app/windows/KeyableWindow.hpp"
#include "app/windows/RoutineTexts.hpp"
#include "app/windows/tests/ManualTimerSource.hpp"
#include "app/windows/tests/WindowTesting.hpp"
#include "kit/BreakRoutines.hpp"
#include "platform/texts/Texts.hpp"
#include "tests/support/Palettes.hpp"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <functional>
#include <set>

namespace vorelo {
namespace {

using testing::buttonTitled;

class DesktopBreakWindowsTest : public ::testing::Test {
protected:
    // Resets windows first, so the deletions its destruction queues are then processed by
    // flushDeletes before the next test starts.
    void TearDown() override
    {
        windows.reset();
        testing::flushDeletes();
    }

    void showOverlays()
    {
        windows->showOverlays("Stretch your legs.", [this] { record("break"); }, [this] { record("stood up"); },
                              [this] { record("skip"); });
    }
    // Notes the action and how many overlays were still up when it ran.
    void record(const std::string &action)
    {
        // -1 marks an action that ran after windows was reset.
        events.push_back(action + " with " + std::to_string(windows ? windows->overlays().size() : -1) + " overlays");
    }
    void showEyeBreak()
    {
        // A 20-second eye break whose callback records only whether it completed.
        windows->showEyeBreak(20, [this](bool completed) { events.push_back(completed ? "eye done" : "eye skipped"); });
    }
    EyeBreakView *eyeView() const
    {
        return windows->eyePanel() ? windows->eyePanel()->findChild<EyeBreakView *>() : nullptr;
    }

    testing::ManualTimerSource timers;
    // Built on the fixture's timer source, so every timer the windows start is driven by
    // advanceSeconds.
    std::unique_ptr<DesktopBreakWindows> windows = std::make_unique<DesktopBreakWindows>(&timers);
    std::vector<std::string> events;
};

TEST_F(DesktopBreakWindowsTest, OneOverlayCoversEachScreenExactly)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2) << "the test runs with two offscreen screens";
    showOverlays();
    ASSERT_EQ(windows->overlays().size(), 2);
    for (int i = 0; i < 2; ++i) {
        KeyableWindow *overlay = windows->overlays()[i];
        EXPECT_TRUE(overlay->isVisible());
        // Each overlay takes the whole geometry of its screen, not the available area, in the same
        // order as QGuiApplication::screens().
        EXPECT_EQ(overlay->geometry(), screens[i]->geometry());
        EXPECT_EQ(overlay->screen(), screens[i]);
        EXPECT_TRUE(overlay->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(overlay->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(overlay->testAttribute(Qt::WA_TranslucentBackground));
    }
    // Showing again while overlays are up must not add a third and fourth overlay.
    showOverlays();
    EXPECT_EQ(windows->overlays().size(), 2) << "a second show replaces the first set";
}

TEST_F(DesktopBreakWindowsTest, EveryOverlayActionClosesAllOverlaysFirst)
{
    struct Case {
        const char *trigger;
        std::string expected;
    };
    // Every path must run its action only after all overlays are closed, hence "0 overlays" in
    // each expected string: either button, Escape on the first overlay, or Return at the focused
    // widget.
    const std::vector<Case> cases{{"Start 1-minute break", "break with 0 overlays"},
                                  {"I stood up", "stood up with 0 overlays"},
                                  {"Skip for now (Esc)", "skip with 0 overlays"},
                                  {"Escape", "skip with 0 overlays"},
                                  {"Return", "break with 0 overlays"}};
    for (const Case &c : cases) {
        events.clear();
        showOverlays();
        // Held in a QPointer so the check after flushDeletes can tell the second overlay was
        // deleted, not just hidden.
        QPointer<KeyableWindow> second = windows->overlays()[1];
        if (c.trigger == std::string("Escape"))
            QTest::keyClick(windows->overlays()[0], Qt::Key_Escape);
        else if (c.trigger == std::string("Return"))
            // Where the keyboard focus is once the overlays are up: the first overlay's window.
            QTest::keyClick(windows->overlays()[0]->focusWidget(), Qt::Key_Return);
        else
            buttonTitled(windows->overlays()[1], c.trigger)->click();
        EXPECT_EQ(events, std::vector<std::string>{c.expected}) << c.trigger;
        testing::flushDeletes();
        EXPECT_TRUE(second.isNull()) << c.trigger;
    }
}

TEST_F(DesktopBreakWindowsTest, TheFirstOverlayHoldsTheFocusAndReturnStartsTheBreak)
{
    showOverlays();
    KeyableWindow *first = windows->overlays()[0];
    // The default action holds the focus, so Return or Enter starts the break without any Tab.
    EXPECT_EQ(first->focusWidget(), buttonTitled(first, "Start 1-minute break")) << "the default action, as Return";
    QTest::keyClick(first, Qt::Key_Enter);
    EXPECT_EQ(events, std::vector<std::string>{"break with 0 overlays"});
}

TEST_F(DesktopBreakWindowsTest, OverlayActionsStillRunWhenTheWindowsAreGone)
{
    bool ran = false;
    windows->showOverlays("m", [] {}, [] {}, [&ran] { ran = true; });
    KeyableWindow *overlay = windows->overlays()[0];
    // The callback is copied out of the overlay. It must still reach the skip action after
    // DesktopBreakWindows and its overlays are destroyed.
    const auto skip = overlay->onEscape;
    windows.reset();
    skip();
    EXPECT_TRUE(ran);
}

TEST(KeyableWindow, EscapeIsConsumedWithOrWithoutAnActionAndOtherKeysPassOn)
{
    // A parent that sees whatever the window does not consume.
    struct Parent : QWidget {
        std::vector<int> seen;
        void keyPressEvent(QKeyEvent *e) override { seen.push_back(e->key()); }
    } parent;
    auto *window = new KeyableWindow(&parent);
    // Qt::Widget makes the window a child widget, so a key it ignores propagates to the parent and
    // shows up in seen.
    window->setWindowFlags(Qt::Widget);
    // Escape with no action set must still be consumed and never reach the parent.
    QTest::keyClick(window, Qt::Key_Escape);
    int escapes = 0;
    window->onEscape = [&escapes] { ++escapes; };
    QTest::keyClick(window, Qt::Key_Escape);
    QTest::keyClick(window, Qt::Key_A);
    EXPECT_EQ(escapes, 1);
    // Only the A key reached the parent; both Escapes were consumed and the second ran the action
    // once.
    EXPECT_EQ(parent.seen, std::vector<int>{Qt::Key_A});
}

TEST_F(DesktopBreakWindowsTest, PromptSitsTopRightWithoutTakingTheFocusButCanBeGivenIt)
{
    windows->showPrompt("Time to stand", "Short.", {{"I stood up", [] {}}});
    QWidget *prompt = windows->prompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->isVisible());
    // contentsRect excludes the frame, so the 320-pixel width is the room for the text, not the
    // outer width.
    EXPECT_EQ(prompt->contentsRect().width(), 320) << "inside its frame";
    EXPECT_GE(prompt->height(), 120);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    // QRect::right() is the last pixel column, so the prompt ends 20 pixels inside the available
    // area's right edge and starts 20 below its top.
    EXPECT_EQ(prompt->geometry().right(), area.right() - 20);
    EXPECT_EQ(prompt->geometry().top(), area.top() + 20);
    EXPECT_FALSE(prompt->windowFlags() & Qt::WindowDoesNotAcceptFocus) << "a click or the window switcher gives it the keyboard";
    EXPECT_TRUE(prompt->windowFlags() & Qt::WindowStaysOnTopHint);
    // Shown without activation, so it does not steal the keyboard from the window in use, yet it
    // may still accept focus when the user moves to it.
    EXPECT_TRUE(prompt->testAttribute(Qt::WA_ShowWithoutActivating));
    const int shortHeight = prompt->height();

    // A message that wraps keeps the 320-pixel width and makes the prompt taller instead.
    windows->showPrompt("Time to stand", QString("A long message that has to wrap. ").repeated(12), {});
    EXPECT_EQ(windows->prompt()->contentsRect().width(), 320);
    EXPECT_GT(windows->prompt()->height(), shortHeight);
}

TEST_F(DesktopBreakWindowsTest, PromptButtonsKeepTheirOrderAndCloseThePromptFirst)
{
    QList<BreakWindows::PromptAction> actions;
    for (const char *title : {"Start 1-min break", "I stood up", "Snooze"})
        actions.append({title, [this, title] {
                            // The suffix would appear if the prompt were still up when the action
                            // ran; the expected "Snooze" alone shows the prompt closes first.
                            events.push_back(std::string(title) + (windows->prompt() ? " (prompt up)" : ""));
                        }});
    windows->showPrompt("Time to stand", "m", actions);
    QList<QString> titles;
    for (auto *b : windows->prompt()->findChildren<QPushButton *>())
        titles.append(b->text());
    EXPECT_EQ(titles, (QList<QString>{"Start 1-min break", "I stood up", "Snooze"}));
    buttonTitled(windows->prompt(), "Snooze")->click();
    EXPECT_EQ(events, std::vector<std::string>{"Snooze"});
    // Closing through a button also stops the prompt's 60-second timeout.
    EXPECT_EQ(timers.liveTimers(), 0);
}

// Styles widen short titles and pad long ones thinly; here every button has the same room beside
// its title, and the row stays inside the panel with the longer Spanish titles too.
TEST_F(DesktopBreakWindowsTest, PromptButtonsShareOnePaddingAndStayInsideThePanel)
{
    const QList<QStringList> rows = {
        {"1-min break", "I stood up", "Snooze"},
        {"Pausa de 1 min", "Ya me levanté", "Posponer"},
        {"OK"},
    };
    for (const QStringList &titles : rows) {
        QList<BreakWindows::PromptAction> actions;
        for (const QString &title : titles)
            actions.append({title, [] {}});
        windows->showPrompt("Time to stand up", "m", actions);
        QWidget *prompt = windows->prompt();
        ASSERT_NE(prompt, nullptr);
        std::set<int> rooms;
        for (auto *b : prompt->findChildren<QPushButton *>()) {
            // The room is the button width minus the advance of its title. One value in the set
            // means every button got the same padding, whatever its title's length.
            rooms.insert(b->width() - b->fontMetrics().horizontalAdvance(b->text()));
            // The right edge of each button, mapped into prompt coordinates, must not pass the
            // prompt's width.
            EXPECT_LE(b->mapTo(prompt, QPoint(b->width(), 0)).x(), prompt->width()) << b->text().toStdString();
        }
        EXPECT_EQ(rooms.size(), 1u) << titles.join(", ").toStdString();
    }
}

TEST_F(DesktopBreakWindowsTest, PromptTimesOutAfterSixtySecondsWithoutRunningAnAction)
{
    windows->showPrompt("t", "m", {{"I stood up", [this] { events.push_back("stood up"); }}});
    // At 59 seconds the prompt is still up; at 60 it closes on its own without running any action.
    timers.advanceSeconds(59);
    EXPECT_NE(windows->prompt(), nullptr);
    timers.advanceSeconds(1);
    EXPECT_EQ(windows->prompt(), nullptr);
    EXPECT_TRUE(events.empty());
}

TEST_F(DesktopBreakWindowsTest, ASecondPromptReplacesTheFirstAndItsTimer)
{
    windows->showPrompt("first", "m", {});
    // First prompt at 0 seconds, second at 40. At 70 the first's timer would have fired at 60, yet
    // the second remains; it closes at 100, its own 60 seconds.
    timers.advanceSeconds(40);
    QPointer<QWidget> first = windows->prompt();
    windows->showPrompt("second", "m", {});
    QWidget *second = windows->prompt();
    timers.advanceSeconds(2); // past the moment a new panel takes to settle, which has a timer of its own
    // One live timer: the second prompt's timeout. The first's was stopped when it was replaced.
    EXPECT_EQ(timers.liveTimers(), 1);
    testing::flushDeletes();
    EXPECT_TRUE(first.isNull());
    timers.advanceSeconds(28);
    EXPECT_EQ(windows->prompt(), second) << "the first prompt's timer no longer fires";
    timers.advanceSeconds(30);
    EXPECT_EQ(windows->prompt(), nullptr);
}

TEST_F(DesktopBreakWindowsTest, EyeBreakRunsInAQuietPanelAndClosesBeforeReporting)
{
    windows->showEyeBreak(20, [this](bool completed) {
        events.push_back(std::string(completed ? "done" : "skipped") + (windows->hasEyePanel() ? " (panel up)" : ""));
    });
    ASSERT_TRUE(windows->hasEyePanel());
    QWidget *panel = windows->eyePanel();
    // The eye panel's text area is 300 pixels wide and sits at the same top-right corner as the
    // prompt, 20 pixels in.
    EXPECT_EQ(panel->contentsRect().width(), 300) << "inside its frame";
    EXPECT_GE(panel->height(), 104);
    EXPECT_EQ(panel->windowTitle(), "Eye break");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(panel->geometry().topRight(), QPoint(area.right() - 20, area.top() + 20));
    // Shown without taking the focus; a click or the window switcher may still give it the keyboard.
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(panel->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    // After the full 20 seconds it reports "done" without "(panel up)", so the panel closes before
    // the callback runs.
    timers.advanceSeconds(20);
    EXPECT_EQ(events, std::vector<std::string>{"done"});
}

TEST_F(DesktopBreakWindowsTest, EyeBreaksWaitForGuidedBreaksAndOverlays)
{
    // An eye break is refused while a guided break is up, and then again while overlays are up.
    windows->showBreak(tamble::BreakRoutines::all().front(), [](bool, qint64) {});
    showEyeBreak();
    EXPECT_FALSE(windows->hasEyePanel());

    windows->closeAll();
    showOverlays();
    showEyeBreak();
    EXPECT_FALSE(windows->hasEyePanel());

    windows->closeAll();
    showEyeBreak();
    EXPECT_TRUE(windows->hasEyePanel());
    timers.advanceSeconds(60);
    // Refused requests are dropped, not queued: after closeAll and 60 seconds only the third
    // request reports.
    EXPECT_EQ(events, std::vector<std::string>{"eye done"}) << "refused requests never call back";
}

TEST_F(DesktopBreakWindowsTest, AGuidedBreakPanelClosedByTheUserIsGone)
{
    windows->showBreak(tamble::BreakRoutines::all().front(), [this](bool, qint64) { events.push_back("break reported"); });
    QPointer<QWidget> panel = windows->breakPanel();
    timers.advanceSeconds(5);
    // Closed as if by its title-bar close button, not through End break.
    panel->close(); // its close button
    EXPECT_EQ(windows->breakPanel(), nullptr);
    testing::flushDeletes();
    EXPECT_TRUE(panel.isNull());

    showEyeBreak();
    EXPECT_TRUE(windows->hasEyePanel()) << "it no longer holds back eye breaks";
    timers.advanceSeconds(60);
    // The break callback never ran: a user-closed guided break reports nothing, and its countdown
    // stopped with it.
    EXPECT_EQ(events, std::vector<std::string>{"eye done"}) << "its countdown ended with it, unreported";
}

TEST_F(DesktopBreakWindowsTest, PanelsAndOverlaysDrawWithTheActiveColours)
{
    // Never the active window, yet read by the user: not in the dimmed colours of a background window.
    testing::ScopedPalette dark(testing::darkPalette());
    showEyeBreak();
    windows->showPrompt("Time to stand", "m", {});
    for (QWidget *panel : {windows->eyePanel(), windows->prompt()}) {
        ASSERT_NE(panel, nullptr);
        // These panels never become active, so their inactive colour group must carry the active
        // text colour to stay readable.
        EXPECT_FALSE(panel->isActiveWindow());
        EXPECT_EQ(panel->palette().color(QPalette::Inactive, QPalette::WindowText),
                  QColor(0xf0, 0xf0, 0xf0));
        for (auto *label : panel->findChildren<QLabel *>()) {
            if (label->text() == "Time to stand" || label->text() == "Rest your eyes") {
                EXPECT_EQ(label->palette().color(QPalette::Inactive, QPalette::WindowText), QColor(0xf0, 0xf0, 0xf0));
            }
        }
    }
    // And they follow a change of theme.
    testing::switchTheme(testing::lightPalette());
    // After a theme switch the inactive text colour follows the new palette rather than keeping
    // the dark value.
    EXPECT_EQ(windows->eyePanel()->palette().color(QPalette::Inactive, QPalette::WindowText), QColor(Qt::black));

    // So do the overlays: only the first may take the focus, and every screen's must read.
    testing::switchTheme(testing::darkPalette());
    showOverlays();
    // Only the first overlay takes focus, so every other overlay is always inactive and must also
    // use the active colours.
    for (KeyableWindow *overlay : windows->overlays())
        EXPECT_EQ(overlay->palette().color(QPalette::Inactive, QPalette::WindowText), QColor(0xf0, 0xf0, 0xf0));
}

TEST_F(DesktopBreakWindowsTest, ASecondEyeBreakReplacesTheFirstWithoutItsCompletion)
{
    windows->showEyeBreak(20, [this](bool) { events.push_back("first"); });
    // The second request arrives 5 seconds into the first. The first's callback never runs, and
    // the replacement runs its own full 20 seconds.
    timers.advanceSeconds(5);
    showEyeBreak();
    timers.advanceSeconds(20);
    EXPECT_EQ(events, std::vector<std::string>{"eye done"});

    showEyeBreak();
    // Closing from outside stops the countdown without calling back, so 30 more seconds add no
    // event.
    windows->closeEyePanel();
    timers.advanceSeconds(30);
    EXPECT_FALSE(windows->hasEyePanel());
    EXPECT_EQ(events.size(), 1u) << "closing from outside reports nothing";
}

TEST_F(DesktopBreakWindowsTest, GuidedBreakClosesTheOtherBreakWindowsAndReportsBeforeClosing)
{
    showOverlays();
    windows->showPrompt("t", "m", {});
    // Overlays are closed first, because an eye break is refused while they are up.
    windows->closeAll();
    showEyeBreak();
    windows->showPrompt("t", "m", {});
    windows->showBreak(tamble::BreakRoutines::all().front(), [this](bool completed, qint64 elapsed) {
        events.push_back((completed ? "completed " : "ended ") + std::to_string(elapsed) +
                         (windows->breakPanel() ? " (panel up)" : ""));
    });
    EXPECT_TRUE(windows->overlays().isEmpty());
    EXPECT_EQ(windows->prompt(), nullptr);
    EXPECT_FALSE(windows->hasEyePanel());
    // The guided break closed the eye panel and prompt and stopped their timers, leaving only its
    // own countdown.
    EXPECT_EQ(timers.liveTimers(), 1) << "only the break's countdown";

    QWidget *panel = windows->breakPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->size(), QSize(380, 420));
    EXPECT_TRUE(panel->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(panel->windowFlags() & Qt::WindowCloseButtonHint);
    // Only a close button; no minimize or maximize.
    EXPECT_FALSE(panel->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(panel->windowTitle(), localizedTitle(tamble::BreakRoutines::all().front()));

    timers.advanceSeconds(3);
    buttonTitled(panel, "End break")->click();
    // Unlike the overlays and quiet panels, the guided break reports while its panel is still up
    // and closes it afterwards.
    EXPECT_EQ(events, std::vector<std::string>{"ended 3 (panel up)"});
    EXPECT_EQ(windows->breakPanel(), nullptr);
}

// The reminder panel and the eye-break panel, shown in either order, with a short or a long
// reminder: never one over the other, both inside the work area.
TEST_F(DesktopBreakWindowsTest, QuietPanelsNeverCoverEachOther)
{
    struct Case {
        const char *name;
        bool promptFirst;
        int messageRepeats;
        bool beside;
    };
    // promptFirst sets which panel keeps the corner. beside is set where the second panel is
    // expected to the left of the first rather than below it.
    const Case cases[] = {
        {"reminder, then eye break", true, 1, false},
        {"eye break, then reminder", false, 1, false},
        // Too tall for the eye break to fit below it in the 900-pixel screen: beside it instead.
        {"long reminder, then eye break", true, 105, true},
    };
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // 105 repeats make the reminder too tall for the eye panel to fit below it.
        const QString message = QString("Stand up and stretch. ").repeated(c.messageRepeats);
        if (c.promptFirst) {
            windows->showPrompt("Time to stand up", message, {{"I stood up", [] {}}});
            showEyeBreak();
        } else {
            showEyeBreak();
            windows->showPrompt("Time to stand up", message, {{"I stood up", [] {}}});
        }
        const QRect prompt = windows->prompt()->frameGeometry();
        const QRect eye = windows->eyePanel()->frameGeometry();
        EXPECT_FALSE(prompt.intersects(eye)) << "prompt " << prompt.x() << "," << prompt.y() << " eye " << eye.x()
                                             << "," << eye.y();
        EXPECT_TRUE(area.contains(prompt));
        EXPECT_TRUE(area.contains(eye));
        const QRect first = c.promptFirst ? prompt : eye;
        const QRect second = c.promptFirst ? eye : prompt;
        // Whichever panel was shown first keeps the top-right corner, 20 pixels in from each edge.
        EXPECT_EQ(first.topRight(), QPoint(area.right() - 20, area.top() + 20)) << "the first keeps the corner";
        if (c.beside)
            EXPECT_EQ(second.topRight(), QPoint(first.left() - 21, first.top())) << "beside the first";
        else
            EXPECT_EQ(second.top(), first.bottom() + 21) << "below the first";
        windows->closeAll();
        testing::flushDeletes();
    }
}

// Every text of the quiet panels shows whole, in each language: each label gets at least the height
// its text needs at the width it is given, and the content stays inside the panel's frame.
TEST_F(DesktopBreakWindowsTest, QuietPanelTextsShowWholeInEveryLanguage)
{
    // A reminder with three buttons and a plural count, and an error reminder with a long nested
    // message and one button.
    const std::function<void(DesktopBreakWindows &)> prompts[] = {
        [](DesktopBreakWindows &w) {
            w.showPrompt(text("Time to stand up"),
                         pluralText("You've been sitting for %lld minutes. Stand, stretch, walk for a minute.", 45,
                                    {qint64(45)}),
                         {{text("1-min break"), [] {}}, {text("I stood up"), [] {}}, {text("Snooze"), [] {}}});
        },
        [](DesktopBreakWindows &w) {
            w.showPrompt(text("Vorelo cannot save your changes"),
                         text("%@ Your changes are kept while Vorelo runs and saved as soon as this is fixed.",
                              {text("Cannot write %@: %@.", {QStringLiteral("/home/ana/.config/vorelo/defaults.json"),
                                                             QStringLiteral("No space left on device")})}),
                         {{text("OK"), [] {}}});
        },
    };
    for (const char *language : {"en", "es"}) {
        SCOPED_TRACE(language);
        // Each language is set before the panels are built so their texts are laid out in that
        // language; the locale is reset at the end.
        setTextLocale(TextLocale{language, {}});
        for (const auto &showPrompt : prompts) {
            showPrompt(*windows);
            showEyeBreak();
            for (QWidget *panel : {windows->prompt(), windows->eyePanel()}) {
                ASSERT_NE(panel, nullptr);
                SCOPED_TRACE(panel->windowTitle().toStdString());
                for (QWidget *view : panel->findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
                    // Each direct child, the panel's content, must lie inside the frame's contents
                    // rectangle.
                    EXPECT_TRUE(panel->contentsRect().contains(view->geometry()))
                        << "content " << view->width() << "x" << view->height() << " in a frame of "
                        << panel->contentsRect().width() << "x" << panel->contentsRect().height();
                }
                for (QLabel *label : panel->findChildren<QLabel *>()) {
                    if (label->hasHeightForWidth()) {
                        // A wrapping label given less height than heightForWidth reports at its
                        // width would cut its text.
                        EXPECT_GE(label->height(), label->heightForWidth(label->width()))
                            << label->text().toStdString() << " at " << label->width() << " pixels";
                    }
                }
            }
            windows->closeAll();
            testing::flushDeletes();
        }
    }
    setTextLocale(TextLocale{});
}

// Keys that reach a quiet panel before the user moved to it press nothing: the panel may have been
// activated as it appeared (Wayland compositors do) or handed the keyboard as another panel closed.
TEST_F(DesktopBreakWindowsTest, KeysActOnAQuietPanelOnlyOnceTheUserMovesToIt)
{
    struct Kind {
        const char *name;
        std::function<QuietPanel *()> show;
        const char *pressed;
    };
    const Kind kinds[] = {
        {"eye break",
         [this] {
             showEyeBreak();
             return windows->eyePanel();
         },
         "eye skipped"},
        {"reminder",
         [this] {
             windows->showPrompt("Time to stand up", "m",
                                 {{"1-min break", [this] { events.push_back("1-min break"); }},
                                  {"I stood up", [this] { events.push_back("stood up"); }}});
             return windows->prompt();
         },
         "1-min break"},
    };
    // Activates a window and waits for the window system to confirm, returning false if it never
    // becomes active.
    auto activate = [](QWidget *window) {
        window->activateWindow();
        return QTest::qWaitForWindowActive(window);
    };
    QWidget work; // the window in use
    work.show();
    // Counts visible focus rings: one should show exactly when keys press a button, none while
    // they are ignored.
    auto shownRings = [](const QWidget *panel) {
        int shown = 0;
        for (const auto *ring : panel->findChildren<style::FocusRing *>())
            shown += ring->isVisible() ? 1 : 0;
        return shown;
    };
    for (const Kind &kind : kinds) {
        SCOPED_TRACE(kind.name);
        // Activated as it appears: typing goes on and nothing is pressed; a click then moves the user there.
        events.clear();
        QuietPanel *panel = kind.show();
        // The panel is activated as it appears, as some Wayland compositors do.
        ASSERT_TRUE(activate(panel));
        for (Qt::Key key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Tab, Qt::Key_Space, Qt::Key_A})
            QTest::keyClick(panel->windowHandle(), key);
        // Even a second later, a panel activated as it appeared still ignores keys until the user
        // moves to it.
        timers.advanceSeconds(1);
        QTest::keyClick(panel->windowHandle(), Qt::Key_Space);
        EXPECT_EQ(events, std::vector<std::string>{}) << "keys typed for another window pressed a button";
        EXPECT_FALSE(panel->takesKeys());
        EXPECT_EQ(shownRings(panel), 0) << "a ring on a button that keys do not press";
        // A click at (4,4) lands on the panel, not a button, and counts as the user moving there
        // without pressing anything.
        QTest::mouseClick(panel->windowHandle(), Qt::LeftButton, {}, QPoint(4, 4)); // the panel, not a button
        EXPECT_TRUE(panel->takesKeys());
        QTest::keyClick(panel->windowHandle(), Qt::Key_Space);
        // After the click, Space presses the first button: Skip for the eye panel, "1-min break"
        // for the reminder.
        EXPECT_EQ(events, std::vector<std::string>{kind.pressed}) << "after a click Space presses the first button";
        windows->closeAll();
        testing::flushDeletes();

        // Switched to a while after it appeared (Alt+Tab), from the window in use: Space presses the
        // first button.
        events.clear();
        panel = kind.show();
        // Lets the panel appear before the work window takes the activation back.
        QCoreApplication::processEvents(); // the moment it appears
        ASSERT_TRUE(activate(&work));
        timers.advanceSeconds(2);
        // Switching to the panel 2 seconds after it appeared counts as the user moving to it, so
        // keys act at once and one ring shows.
        ASSERT_TRUE(activate(panel));
        EXPECT_TRUE(panel->takesKeys());
        EXPECT_EQ(shownRings(panel), 1) << "nothing shows which button has the keyboard";
        QTest::keyClick(panel->windowHandle(), Qt::Key_Space);
        EXPECT_EQ(events, std::vector<std::string>{kind.pressed});
        windows->closeAll();
        testing::flushDeletes();
    }
}

// The user switches to the eye break and skips it; the window manager hands the keyboard on to the
// reminder panel, which must not take the next keys as meant for it.
TEST_F(DesktopBreakWindowsTest, APanelHandedTheKeyboardAsAnotherClosesPressesNothing)
{
    // The reminder and eye break are up together; the user switches from the work window to the
    // eye break after 5 seconds.
    windows->showPrompt("Time to stand up", "m", {{"1-min break", [this] { events.push_back("1-min break"); }}});
    showEyeBreak();
    QCoreApplication::processEvents(); // the moment they appear
    QuietPanel *prompt = windows->prompt();
    QWidget work; // the user goes on in the window in use
    work.show();
    work.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&work));
    timers.advanceSeconds(5);
    windows->eyePanel()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(windows->eyePanel()));
    // Space skips the eye break because the user switched to it.
    QTest::keyClick(windows->eyePanel()->windowHandle(), Qt::Key_Space);
    EXPECT_EQ(events, std::vector<std::string>{"eye skipped"});
    EXPECT_FALSE(windows->hasEyePanel());
    // Activation handed to the reminder as the eye panel closes must not make it take keys: Space
    // and Return press nothing and it stays up.
    prompt->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(prompt));
    QTest::keyClick(prompt->windowHandle(), Qt::Key_Space);
    QTest::keyClick(prompt->windowHandle(), Qt::Key_Return);
    EXPECT_EQ(events, std::vector<std::string>{"eye skipped"}) << "the next keys pressed the reminder's button";
    EXPECT_EQ(windows->prompt(), prompt);
}

} // namespace
} // namespace vorelo
