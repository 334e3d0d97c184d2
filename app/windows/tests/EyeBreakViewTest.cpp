/*
 * Tests the eye-break countdown against timers that move only when the test advances them. Each
 * EyeRun builds an EyeBreakView whose completion callback appends its flag to `reports`, so a test
 * can check both whether the view reported and how many times. tick() lowers left() by one per
 * call, and the tick after left() reaches 1 reports true. Skip before that tick reports false, and
 * nothing reports after completion. Showing the view starts a one-second countdown timer, and
 * hiding it holds the countdown.
 */
#include "app/windows/EyeBreakView.hpp"
#include "app/windows/tests/ManualTimerSource.hpp"

#include <QAccessible>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace vorelo {
namespace {

// Members are destroyed in reverse order, so the view goes first, while the timer source and
// `reports` that its callback and timers use still exist.
struct EyeRun {
    std::vector<bool> reports;
    testing::ManualTimerSource timers;
    std::unique_ptr<EyeBreakView> view;

    explicit EyeRun(qint64 seconds)
    {
        // The callback captures `this`, so `reports` must outlive the view; the member order above
        // keeps that true.
        view = std::make_unique<EyeBreakView>(seconds, [this](bool completed) { reports.push_back(completed); }, timers);
        view->setReduceMotion(true);
    }
};

TEST(EyeBreakView, CountsDownToOneAndCompletesOnTheLastTick)
{
    EyeRun run(20);
    // Holds left() before any tick and after each of 19 ticks, 20 values in all, running from 20
    // down to 1.
    std::vector<qint64> shown{run.view->left()};
    for (int i = 0; i < 19; ++i) {
        run.view->tick();
        shown.push_back(run.view->left());
    }
    EXPECT_EQ(shown.front(), 20);
    EXPECT_EQ(shown.back(), 1);
    EXPECT_EQ(QAccessible::queryAccessibleInterface(run.view.get())->text(QAccessible::Name), "Eye break, 1 second left");
    // After 19 of 20 seconds have passed, fraction() is 19/20 = 0.95.
    EXPECT_DOUBLE_EQ(run.view->fraction(), 19.0 / 20.0);
    EXPECT_TRUE(run.reports.empty());

    // The 20th tick completes the break with true, yet left() stays at 1 rather than showing 0.
    run.view->tick();
    EXPECT_EQ(run.reports, std::vector<bool>{true});
    EXPECT_EQ(run.view->left(), 1);
    // A further tick and a skip after completion must not add a second report.
    run.view->tick();
    run.view->skip();
    EXPECT_EQ(run.reports, std::vector<bool>{true}) << "reported once";
}

TEST(EyeBreakView, ShortBreaksCompleteOnTheFirstTick)
{
    // Breaks of 0 and 1 seconds both start with fraction 0 and complete on their first tick.
    for (qint64 seconds : {0, 1}) {
        EyeRun run(seconds);
        EXPECT_DOUBLE_EQ(run.view->fraction(), 0.0);
        run.view->tick();
        EXPECT_EQ(run.reports, std::vector<bool>{true}) << seconds;
    }
}

TEST(EyeBreakView, SkipBeforeTheFirstTickIsNotCompleted)
{
    EyeRun run(20);
    QPushButton *skip = nullptr;
    // Finds the Skip button by its visible text; if several match, the last one wins.
    for (auto *b : run.view->findChildren<QPushButton *>())
        if (b->text() == "Skip")
            skip = b;
    ASSERT_NE(skip, nullptr);
    skip->click();
    EXPECT_EQ(run.reports, std::vector<bool>{false});
}

TEST(EyeBreakView, FirstTickComesOneSecondAfterItIsShown)
{
    EyeRun run(20);
    run.view->show();
    // 999 ms after show the count is still 20; the next millisecond brings the first tick.
    run.timers.advance(std::chrono::milliseconds(999));
    EXPECT_EQ(run.view->left(), 20);
    run.timers.advance(std::chrono::milliseconds(1));
    EXPECT_EQ(run.view->left(), 19);
    run.view->hide();
    run.timers.advanceSeconds(30);
    EXPECT_EQ(run.view->left(), 19) << "the countdown waits while the panel is hidden";
}

} // namespace
} // namespace vorelo
