#include "app/windows/DesktopBreakWindows.hpp"
#include "app/windows/EyeBreakView.hpp"
#include "app/windows/KeyableWindow.hpp"
#include "app/windows/RoutineTexts.hpp"
#include "app/windows/tests/ManualTimerSource.hpp"
#include "app/windows/tests/WindowTesting.hpp"
#include "kit/BreakRoutines.hpp"
#include "tests/support/Palettes.hpp"

#include <QApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>
#include <set>

namespace vorelo {
namespace {

using testing::buttonTitled;

class DesktopBreakWindowsTest : public ::testing::Test {
protected:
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
        events.push_back(action + " with " + std::to_string(windows ? windows->overlays().size() : -1) + " overlays");
    }
    void showEyeBreak()
    {
        windows->showEyeBreak(20, [this](bool completed) { events.push_back(completed ? "eye done" : "eye skipped"); });
    }
    EyeBreakView *eyeView() const
    {
        return windows->eyePanel() ? windows->eyePanel()->findChild<EyeBreakView *>() : nullptr;
    }

    testing::ManualTimerSource timers;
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
        EXPECT_EQ(overlay->geometry(), screens[i]->geometry());
        EXPECT_EQ(overlay->screen(), screens[i]);
        EXPECT_TRUE(overlay->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_TRUE(overlay->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(overlay->testAttribute(Qt::WA_TranslucentBackground));
    }
    showOverlays();
    EXPECT_EQ(windows->overlays().size(), 2) << "a second show replaces the first set";
}

TEST_F(DesktopBreakWindowsTest, EveryOverlayActionClosesAllOverlaysFirst)
{
    struct Case {
        const char *trigger;
        std::string expected;
    };
    const std::vector<Case> cases{{"Start 1-minute break", "break with 0 overlays"},
                                  {"I stood up", "stood up with 0 overlays"},
                                  {"Skip for now (Esc)", "skip with 0 overlays"},
                                  {"Escape", "skip with 0 overlays"},
                                  {"Return", "break with 0 overlays"}};
    for (const Case &c : cases) {
        events.clear();
        showOverlays();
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
    EXPECT_EQ(first->focusWidget(), buttonTitled(first, "Start 1-minute break")) << "the default action, as Return";
    QTest::keyClick(first, Qt::Key_Enter);
    EXPECT_EQ(events, std::vector<std::string>{"break with 0 overlays"});
}

TEST_F(DesktopBreakWindowsTest, OverlayActionsStillRunWhenTheWindowsAreGone)
{
    bool ran = false;
    windows->showOverlays("m", [] {}, [] {}, [&ran] { ran = true; });
    KeyableWindow *overlay = windows->overlays()[0];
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
    window->setWindowFlags(Qt::Widget);
    QTest::keyClick(window, Qt::Key_Escape);
    int escapes = 0;
    window->onEscape = [&escapes] { ++escapes; };
    QTest::keyClick(window, Qt::Key_Escape);
    QTest::keyClick(window, Qt::Key_A);
    EXPECT_EQ(escapes, 1);
    EXPECT_EQ(parent.seen, std::vector<int>{Qt::Key_A});
}

TEST_F(DesktopBreakWindowsTest, PromptSitsTopRightWithoutTakingTheFocusButCanBeGivenIt)
{
    windows->showPrompt("Time to stand", "Short.", {{"I stood up", [] {}}});
    QWidget *prompt = windows->prompt();
    ASSERT_NE(prompt, nullptr);
    EXPECT_TRUE(prompt->isVisible());
    EXPECT_EQ(prompt->width(), 320);
    EXPECT_GE(prompt->height(), 120);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(prompt->geometry().right(), area.right() - 20);
    EXPECT_EQ(prompt->geometry().top(), area.top() + 20);
    EXPECT_FALSE(prompt->windowFlags() & Qt::WindowDoesNotAcceptFocus) << "a click or the window switcher gives it the keyboard";
    EXPECT_TRUE(prompt->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(prompt->testAttribute(Qt::WA_ShowWithoutActivating));
    const int shortHeight = prompt->height();

    windows->showPrompt("Time to stand", QString("A long message that has to wrap. ").repeated(12), {});
    EXPECT_EQ(windows->prompt()->width(), 320);
    EXPECT_GT(windows->prompt()->height(), shortHeight);
}

TEST_F(DesktopBreakWindowsTest, PromptButtonsKeepTheirOrderAndCloseThePromptFirst)
{
    QList<BreakWindows::PromptAction> actions;
    for (const char *title : {"Start 1-min break", "I stood up", "Snooze"})
        actions.append({title, [this, title] {
                            events.push_back(std::string(title) + (windows->prompt() ? " (prompt up)" : ""));
                        }});
    windows->showPrompt("Time to stand", "m", actions);
    QList<QString> titles;
    for (auto *b : windows->prompt()->findChildren<QPushButton *>())
        titles.append(b->text());
    EXPECT_EQ(titles, (QList<QString>{"Start 1-min break", "I stood up", "Snooze"}));
    buttonTitled(windows->prompt(), "Snooze")->click();
    EXPECT_EQ(events, std::vector<std::string>{"Snooze"});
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
            rooms.insert(b->width() - b->fontMetrics().horizontalAdvance(b->text()));
            EXPECT_LE(b->mapTo(prompt, QPoint(b->width(), 0)).x(), prompt->width()) << b->text().toStdString();
        }
        EXPECT_EQ(rooms.size(), 1u) << titles.join(", ").toStdString();
    }
}

TEST_F(DesktopBreakWindowsTest, PromptTimesOutAfterSixtySecondsWithoutRunningAnAction)
{
    windows->showPrompt("t", "m", {{"I stood up", [this] { events.push_back("stood up"); }}});
    timers.advanceSeconds(59);
    EXPECT_NE(windows->prompt(), nullptr);
    timers.advanceSeconds(1);
    EXPECT_EQ(windows->prompt(), nullptr);
    EXPECT_TRUE(events.empty());
}

TEST_F(DesktopBreakWindowsTest, ASecondPromptReplacesTheFirstAndItsTimer)
{
    windows->showPrompt("first", "m", {});
    timers.advanceSeconds(40);
    QPointer<QWidget> first = windows->prompt();
    windows->showPrompt("second", "m", {});
    QWidget *second = windows->prompt();
    EXPECT_EQ(timers.liveTimers(), 1);
    testing::flushDeletes();
    EXPECT_TRUE(first.isNull());
    timers.advanceSeconds(30);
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
    EXPECT_EQ(panel->width(), 300);
    EXPECT_GE(panel->height(), 104);
    EXPECT_EQ(panel->windowTitle(), "Eye break");
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(panel->geometry().topRight(), QPoint(area.right() - 20, area.top() + 20));
    // Shown without taking the focus; a click or the window switcher may still give it the keyboard.
    EXPECT_TRUE(panel->testAttribute(Qt::WA_ShowWithoutActivating));
    EXPECT_FALSE(panel->windowFlags() & Qt::WindowDoesNotAcceptFocus);
    timers.advanceSeconds(20);
    EXPECT_EQ(events, std::vector<std::string>{"done"});
}

TEST_F(DesktopBreakWindowsTest, EyeBreaksWaitForGuidedBreaksAndOverlays)
{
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
    EXPECT_EQ(events, std::vector<std::string>{"eye done"}) << "refused requests never call back";
}

TEST_F(DesktopBreakWindowsTest, AGuidedBreakPanelClosedByTheUserIsGone)
{
    windows->showBreak(tamble::BreakRoutines::all().front(), [this](bool, qint64) { events.push_back("break reported"); });
    QPointer<QWidget> panel = windows->breakPanel();
    timers.advanceSeconds(5);
    panel->close(); // its close button
    EXPECT_EQ(windows->breakPanel(), nullptr);
    testing::flushDeletes();
    EXPECT_TRUE(panel.isNull());

    showEyeBreak();
    EXPECT_TRUE(windows->hasEyePanel()) << "it no longer holds back eye breaks";
    timers.advanceSeconds(60);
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
    EXPECT_EQ(windows->eyePanel()->palette().color(QPalette::Inactive, QPalette::WindowText), QColor(Qt::black));

    // So do the overlays: only the first may take the focus, and every screen's must read.
    testing::switchTheme(testing::darkPalette());
    showOverlays();
    for (KeyableWindow *overlay : windows->overlays())
        EXPECT_EQ(overlay->palette().color(QPalette::Inactive, QPalette::WindowText), QColor(0xf0, 0xf0, 0xf0));
}

TEST_F(DesktopBreakWindowsTest, ASecondEyeBreakReplacesTheFirstWithoutItsCompletion)
{
    windows->showEyeBreak(20, [this](bool) { events.push_back("first"); });
    timers.advanceSeconds(5);
    showEyeBreak();
    timers.advanceSeconds(20);
    EXPECT_EQ(events, std::vector<std::string>{"eye done"});

    showEyeBreak();
    windows->closeEyePanel();
    timers.advanceSeconds(30);
    EXPECT_FALSE(windows->hasEyePanel());
    EXPECT_EQ(events.size(), 1u) << "closing from outside reports nothing";
}

TEST_F(DesktopBreakWindowsTest, GuidedBreakClosesTheOtherBreakWindowsAndReportsBeforeClosing)
{
    showOverlays();
    windows->showPrompt("t", "m", {});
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
    EXPECT_EQ(timers.liveTimers(), 1) << "only the break's countdown";

    QWidget *panel = windows->breakPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->size(), QSize(380, 420));
    EXPECT_TRUE(panel->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(panel->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(panel->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(panel->windowTitle(), localizedTitle(tamble::BreakRoutines::all().front()));

    timers.advanceSeconds(3);
    buttonTitled(panel, "End break")->click();
    EXPECT_EQ(events, std::vector<std::string>{"ended 3 (panel up)"});
    EXPECT_EQ(windows->breakPanel(), nullptr);
}

} // namespace
} // namespace vorelo
