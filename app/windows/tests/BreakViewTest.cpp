/*
 * Drives BreakView with a ManualTimerSource and direct tick() calls. The tests check the per-step
 * countdown, the progress fraction, the step counter and the button titles. They also check that
 * the finish callback fires once and is followed by the close callback. BreakRun builds the view,
 * records each callback as a string in events, and finds child buttons and labels by their visible
 * text.
 */
#include "app/windows/BreakView.hpp"
#include "app/windows/tests/ManualTimerSource.hpp"
#include "kit/BreakRoutines.hpp"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace vorelo {
namespace {

// One step per entry of seconds, titled "Step 0", "Step 1" and so on. Only the durations vary
// between tests.
tamble::BreakRoutine routineOf(std::vector<std::int64_t> seconds)
{
    tamble::BreakRoutine routine{"test", "Test", {}};
    for (size_t i = 0; i < seconds.size(); ++i)
        routine.steps.push_back({"Step " + std::to_string(i), "Do it", seconds[i], "figure.stand"});
    return routine;
}

// Records the view's callbacks in order.
struct BreakRun {
    std::vector<std::string> events;
    testing::ManualTimerSource timers;
    std::unique_ptr<BreakView> view;

    // The done callback is recorded as "done completed N" or "done ended N", with N the elapsed
    // seconds, and the close callback as "close". Tests can then check both the outcome and that
    // close follows it.
    explicit BreakRun(tamble::BreakRoutine routine)
    {
        view = std::make_unique<BreakView>(
            std::move(routine),
            [this](bool completed, qint64 elapsed) {
                events.push_back(std::string("done ") + (completed ? "completed " : "ended ") + std::to_string(elapsed));
            },
            [this] { events.push_back("close"); }, timers);
        view->setReduceMotion(true);
    }
    // Returns nullptr when no button has that text, so tests can assert that a button is absent.
    QPushButton *button(const QString &title) const
    {
        for (auto *b : view->findChildren<QPushButton *>())
            if (b->text() == title)
                return b;
        return nullptr;
    }
    bool showsText(const QString &text) const
    {
        for (auto *label : view->findChildren<QLabel *>())
            if (label->text() == text)
                return true;
        return false;
    }
};

TEST(BreakView, CountsEveryStepDownToOneAndFinishesOnceThenCloses)
{
    // The readings start before any tick: step 0 with its full 3 seconds left.
    BreakRun run(routineOf({3, 2}));
    std::vector<std::pair<qint64, qint64>> shown{{run.view->stepIndex(), run.view->stepLeft()}};
    for (int i = 0; i < 4; ++i) {
        run.view->tick();
        shown.emplace_back(run.view->stepIndex(), run.view->stepLeft());
    }
    // Each tick lowers stepLeft by one, and a step ends on the tick that would take it to zero, so
    // 3 then 2 seconds read (0,3),(0,2),(0,1),(1,2),(1,1).
    EXPECT_EQ(shown, (std::vector<std::pair<qint64, qint64>>{{0, 3}, {0, 2}, {0, 1}, {1, 2}, {1, 1}}));
    EXPECT_TRUE(run.events.empty());

    // The fifth tick ends the last step, so the routine completes with 3 + 2 = 5 elapsed seconds.
    run.view->tick();
    EXPECT_EQ(run.events, (std::vector<std::string>{"done completed 5", "close"}));
    // Ticks, advance and endBreak after the finish must not report a second outcome or close
    // again.
    run.view->tick();
    run.view->advance();
    run.view->endBreak();
    EXPECT_EQ(run.events.size(), 2u) << "the outcome is reported once";
}

TEST(BreakView, ShortStepsEndOnTheFirstTick)
{
    // Steps of 0 and 1 second both give way to the next step on the first tick, and that step
    // starts full at 5 seconds.
    for (std::int64_t seconds : {0, 1}) {
        BreakRun run(routineOf({seconds, 5}));
        EXPECT_DOUBLE_EQ(run.view->stepFraction(), 0.0);
        run.view->tick();
        EXPECT_EQ(run.view->stepIndex(), 1) << seconds;
        EXPECT_EQ(run.view->stepLeft(), 5) << seconds;
        EXPECT_DOUBLE_EQ(run.view->stepFraction(), 0.0) << "each step starts with an empty arc";
    }
}

// After 3 ticks of a 4-second step, 3 of 4 seconds have passed, giving 0.75. The arc never reaches
// 1.0, because the step ends on the tick of its last second.
TEST(BreakView, StepFractionGrowsToAllButOneSecond)
{
    BreakRun run(routineOf({4}));
    run.view->tick();
    run.view->tick();
    run.view->tick();
    EXPECT_EQ(run.view->stepLeft(), 1);
    EXPECT_DOUBLE_EQ(run.view->stepFraction(), 0.75);
}

// The counter is 1-based while stepIndex is 0-based. The second button reads "Next step" except on
// the last step, where it reads "Done".
TEST(BreakView, CounterAndSecondButtonFollowTheStep)
{
    BreakRun single(routineOf({10}));
    EXPECT_TRUE(single.showsText("Step 1 of 1"));
    EXPECT_NE(single.button("Done"), nullptr);
    EXPECT_EQ(single.button("Next step"), nullptr);

    BreakRun two(routineOf({10, 10}));
    EXPECT_TRUE(two.showsText("Step 1 of 2"));
    ASSERT_NE(two.button("Next step"), nullptr);
    two.button("Next step")->click();
    EXPECT_TRUE(two.showsText("Step 2 of 2"));
    EXPECT_NE(two.button("Done"), nullptr);
    // Moving to the last step reports nothing; only finishing or ending does.
    EXPECT_TRUE(two.events.empty());
}

// Elapsed is the seconds actually ticked, not the routine's planned length. Skipping all three
// 20-second steps after 2 ticks reports "completed" with 2.
TEST(BreakView, ButtonsReportWhatActuallyPassed)
{
    struct Case {
        const char *name;
        int ticks;
        std::vector<QString> presses;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"end before the first tick", 0, {"End break"}, "done ended 0"},
        {"end halfway", 7, {"End break"}, "done ended 7"},
        {"skip every step", 2, {"Next step", "Next step", "Done"}, "done completed 2"},
    };
    for (const Case &c : cases) {
        BreakRun run(routineOf({20, 20, 20}));
        for (int i = 0; i < c.ticks; ++i)
            run.view->tick();
        for (const QString &title : c.presses) {
            ASSERT_NE(run.button(title), nullptr) << c.name << ": " << title.toStdString();
            run.button(title)->click();
        }
        EXPECT_EQ(run.events, (std::vector<std::string>{c.expected, "close"})) << c.name;
    }
}

TEST(BreakView, ReturnPressesTheDefaultButtonWhereverTheFocusIs)
{
    BreakRun run(routineOf({10, 10}));
    // Return sent while End break has the focus still advances to step 1, so the default button,
    // not the focused one, takes Return.
    QTest::keyClick(run.button("End break"), Qt::Key_Return);
    EXPECT_EQ(run.view->stepIndex(), 1);
    // On the last step the default is Done: Enter completes with 0 elapsed, since no tick ran.
    QTest::keyClick(run.view.get(), Qt::Key_Enter);
    EXPECT_EQ(run.events, (std::vector<std::string>{"done completed 0", "close"}));
}

// Goes through the real timer path instead of tick(): the countdown starts only once the view is
// shown. Every catalogue routine must then complete at exactly 60 seconds and leave no timer
// running.
TEST(BreakView, TimerRunsOnlyWhileShownAndACatalogueBreakLastsSixtySeconds)
{
    for (const tamble::BreakRoutine &routine : tamble::BreakRoutines::all()) {
        BreakRun run(routine);
        run.timers.advanceSeconds(5);
        EXPECT_EQ(run.view->elapsed(), 0) << "no countdown before the view is shown";
        run.view->show();
        run.timers.advanceSeconds(59);
        EXPECT_TRUE(run.events.empty()) << routine.id;
        run.timers.advanceSeconds(1);
        EXPECT_EQ(run.events, (std::vector<std::string>{"done completed 60", "close"})) << routine.id;
        EXPECT_EQ(run.timers.liveTimers(), 0);
    }
}

} // namespace
} // namespace vorelo
