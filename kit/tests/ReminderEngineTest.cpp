/*
 * Unit tests of the reminder engine's state changes outside its tick. They cover construction
 * arming the sitting and eye-break deadlines, clamping of intervals, timed, indefinite and Focus
 * pauses, and the answers: stood up, sat down, snooze and break. They also cover going away and
 * coming back, settings updates, remaining time and the countdown text. Every test starts at the
 * fixed instant t and reads the public fields nextDue, nextEyeDue, phase, unansweredPrompts and
 * isHeld straight after each call. Default settings give a 2700 s sitting interval, a 1200 s eye
 * interval and, in desk mode, a 900 s standing interval.
 */
#include "kit/IcuCalendar.hpp"
#include "kit/ReminderEngine.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using tamble::Date;
using tamble::ReminderEngine;
using tamble::ReminderSettings;
using Phase = ReminderEngine::Phase;

namespace {

// An arbitrary fixed instant; only offsets from it matter.
const Date t{760000000};

// Applies one change to default settings. It takes a plain function pointer, so only captureless
// lambdas fit.
ReminderSettings settingsWith(void (*change)(ReminderSettings &))
{
    ReminderSettings s;
    change(s);
    return s;
}

TEST(ReminderEngine, StartArmsTheSittingIntervalAndTheEyeBreak)
{
    const ReminderEngine plain(ReminderSettings{}, t);
    // Eye breaks are off by default, so only the sitting deadline is armed.
    EXPECT_EQ(plain.nextDue, t + 2700);
    EXPECT_FALSE(plain.nextEyeDue);
    EXPECT_EQ(plain.phase, Phase::sitting);

    const ReminderEngine eyes(settingsWith([](auto &s) { s.eyeBreaks = true; }), t);
    EXPECT_EQ(eyes.nextEyeDue, t + 1200);

    // Disabled arms neither deadline even with eye breaks on, and nothing is ever due.
    const ReminderEngine off(settingsWith([](auto &s) { s.enabled = false; s.eyeBreaks = true; }), t);
    EXPECT_FALSE(off.nextDue);
    EXPECT_FALSE(off.nextEyeDue);
    EXPECT_FALSE(off.isDue(t + 1e6));
}

TEST(ReminderEngine, IntervalsCountMinutesBelowOneAsOne)
{
    struct Case {
        const char *name;
        void (*change)(ReminderSettings &);
        Phase phase;
        double interval;
        double eye;
    };
    // Minutes below 1 count as 1 (60 s). Above that there is no clamp: INT64_MAX minutes gives 60
    // × 9223372036854775807 as a double. In desk mode the phase picks sitMinutes or standMinutes,
    // while the eye interval stays at 1200 s.
    const Case cases[] = {
        {"default", [](ReminderSettings &) {}, Phase::sitting, 2700, 1200},
        {"zero interval", [](ReminderSettings &s) { s.intervalMinutes = 0; s.eyeIntervalMinutes = 0; }, Phase::sitting, 60, 60},
        {"negative", [](ReminderSettings &s) { s.intervalMinutes = -5; s.eyeIntervalMinutes = -1; }, Phase::sitting, 60, 60},
        {"desk sitting", [](ReminderSettings &s) { s.deskMode = true; s.sitMinutes = 30; }, Phase::sitting, 1800, 1200},
        {"desk standing", [](ReminderSettings &s) { s.deskMode = true; s.standMinutes = 10; }, Phase::standing, 600, 1200},
        {"desk standing zero", [](ReminderSettings &s) { s.deskMode = true; s.standMinutes = 0; }, Phase::standing, 60, 1200},
        {"huge", [](ReminderSettings &s) { s.intervalMinutes = std::numeric_limits<std::int64_t>::max(); },
         Phase::sitting, 60.0 * 9223372036854775807.0, 1200},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReminderSettings s;
        c.change(s);
        ReminderEngine e(s, t);
        // Phase is set directly to test each desk phase's interval without calling stoodUp.
        e.phase = c.phase;
        EXPECT_EQ(e.currentInterval(), c.interval);
        EXPECT_EQ(e.eyeInterval(), c.eye);
    }
}

TEST(ReminderEngine, PausesClearDueTimesAndEndingTheLastOneRestarts)
{
    ReminderEngine e(settingsWith([](auto &s) { s.eyeBreaks = true; }), t);
    e.unansweredPrompts = 3;
    // A timed pause clears both deadlines as soon as it starts.
    e.pause(t + 600, t);
    // The end is exclusive: still paused at 599.9 s, no longer paused at 600 s.
    EXPECT_TRUE(e.isPaused(t + 599.9));
    EXPECT_FALSE(e.isPaused(t + 600));
    EXPECT_FALSE(e.nextDue);
    EXPECT_FALSE(e.nextEyeDue);
    EXPECT_FALSE(e.isDue(t + 1e5));

    // Resuming early re-arms both intervals from the resume time and zeroes the count of
    // unanswered prompts.
    e.resume(t + 100);
    EXPECT_FALSE(e.pausedUntil);
    EXPECT_EQ(e.nextDue, t + 100 + 2700);
    EXPECT_EQ(e.nextEyeDue, t + 100 + 1200);
    EXPECT_EQ(e.unansweredPrompts, 0);

    // A pause already over when resumed only clears the date.
    e.pause(t + 50, t);
    e.resume(t + 200);
    EXPECT_FALSE(e.pausedUntil);
    EXPECT_FALSE(e.nextDue);

    // A running timed pause with Focus on: resume clears the timed pause and restarts nothing.
    e.pause(t + 1000, t + 300);
    // Focus stacks on the timed pause; the engine stays paused while either one holds.
    e.setFocusPaused(true, t + 300);
    e.resume(t + 400);
    EXPECT_FALSE(e.pausedUntil);
    EXPECT_TRUE(e.focusPaused);
    EXPECT_FALSE(e.nextDue);
    // With no pause left, ending Focus re-arms from that moment: t + 500 + 2700.
    e.setFocusPaused(false, t + 500);
    EXPECT_EQ(e.nextDue, t + 500 + 2700);

    // Focus off while paused indefinitely changes only the flag.
    e.pause(std::nullopt, t + 600);
    e.setFocusPaused(true, t + 600);
    e.setFocusPaused(false, t + 700);
    // An indefinite pause outlives Focus; only resume ends it.
    EXPECT_TRUE(e.pausedIndefinitely);
    EXPECT_FALSE(e.focusPaused);
    EXPECT_FALSE(e.nextDue);
    EXPECT_TRUE(e.isPaused(t + 700));
}

TEST(ReminderEngine, AnswersResetTheCountAndReArm)
{
    ReminderSettings desk;
    desk.deskMode = true;
    desk.eyeBreaks = true;
    ReminderEngine e(desk, t);
    e.unansweredPrompts = 2;
    e.isHeld = true;
    // Standing in desk mode switches the phase, arms the 900 s standing interval, re-arms the eye
    // break, zeroes the count and releases a hold.
    e.stoodUp(t + 10);
    EXPECT_EQ(e.phase, Phase::standing);
    EXPECT_EQ(e.lastTick(), t + 10);
    EXPECT_EQ(e.nextDue, t + 10 + 900);
    EXPECT_EQ(e.nextEyeDue, t + 10 + 1200);
    EXPECT_EQ(e.unansweredPrompts, 0);
    EXPECT_FALSE(e.isHeld);

    e.unansweredPrompts = 1;
    // Sitting down re-arms only the sitting interval: the eye deadline set at t + 10 stays, and
    // the count of 1 is kept.
    e.satDown(t + 20);
    EXPECT_EQ(e.phase, Phase::sitting);
    EXPECT_EQ(e.nextDue, t + 20 + 2700);
    EXPECT_EQ(e.unansweredPrompts, 1);
    EXPECT_EQ(e.nextEyeDue, t + 10 + 1200);

    // Snooze delays by the given minutes from now (10 min = 600 s) and marks the last reminder as
    // snoozed; 0 minutes makes it due at once.
    e.snooze(t + 30, 10);
    EXPECT_EQ(e.nextDue, t + 30 + 600);
    EXPECT_TRUE(e.snoozedLast());
    e.snooze(t + 40, 0);
    EXPECT_TRUE(e.isDue(t + 40));

    // A break clears the snooze mark and the count and restarts the full sitting interval.
    e.tookBreak(t + 50);
    EXPECT_EQ(e.unansweredPrompts, 0);
    EXPECT_FALSE(e.snoozedLast());
    EXPECT_EQ(e.nextDue, t + 50 + 2700);

    // Paused: answers leave no due time (stand-up) or keep it (break).
    e.pause(std::nullopt, t + 60);
    e.stoodUp(t + 70);
    EXPECT_FALSE(e.nextDue);
    // Snoozing while paused schedules nothing and leaves no snooze mark.
    e.snooze(t + 80, 5);
    EXPECT_FALSE(e.nextDue);
    EXPECT_FALSE(e.snoozedLast());
}

TEST(ReminderEngine, DisabledIgnoresAnswers)
{
    // While disabled, no answer changes the phase or arms a deadline, even in desk mode.
    ReminderEngine e(settingsWith([](auto &s) { s.enabled = false; s.deskMode = true; }), t);
    e.stoodUp(t);
    e.satDown(t);
    e.snooze(t, 10);
    e.tookBreak(t);
    EXPECT_EQ(e.phase, Phase::sitting);
    EXPECT_FALSE(e.nextDue);
    EXPECT_FALSE(e.snoozedLast());
}

TEST(ReminderEngine, AwayAndBack)
{
    ReminderEngine e(settingsWith([](auto &s) { s.eyeBreaks = true; }), t);
    e.unansweredPrompts = 2;
    e.wentAway(t + 100);
    // A second wentAway keeps the first start time, t + 100.
    e.wentAway(t + 200);
    EXPECT_TRUE(e.away());
    EXPECT_EQ(e.awaySince(), t + 100);
    EXPECT_FALSE(e.nextDue);
    EXPECT_FALSE(e.nextEyeDue);
    EXPECT_FALSE(e.isDue(t + 1e6));
    // cameBack returns the time spent away, 1000.5 − 100 = 900.5 s, and re-arms both intervals
    // from the return.
    EXPECT_EQ(e.cameBack(t + 1000.5), 900.5);
    EXPECT_FALSE(e.away());
    EXPECT_EQ(e.nextDue, t + 1000.5 + 2700);
    EXPECT_EQ(e.nextEyeDue, t + 1000.5 + 1200);
    EXPECT_EQ(e.unansweredPrompts, 0);
    EXPECT_EQ(e.lastTick(), t + 1000.5);

    // Returning when not away reports 0 s but still re-arms the sitting interval.
    EXPECT_EQ(e.cameBack(t + 2000), 0);
    EXPECT_EQ(e.nextDue, t + 2000 + 2700);
}

TEST(ReminderEngine, UpdateReArmsOnlyWhatChanged)
{
    // Only a changed interval re-arms its own deadline, counting from the update at t + 100. Goal
    // and work-hours changes re-arm nothing, and turning eye breaks off clears only the eye
    // deadline. Switching desk mode re-arms the sitting interval from the new sitMinutes (20 →
    // 1200 s). Disabling clears both deadlines.
    struct Case {
        const char *name;
        void (*change)(ReminderSettings &);
        std::optional<Date> nextDue;
        std::optional<Date> nextEyeDue;
    };
    // The engine starts at t with eye breaks on; the update comes at t + 100.
    const Case cases[] = {
        {"goal only", [](ReminderSettings &s) { s.dailyGoal = 3; s.workHoursOnly = true; }, t + 2700, t + 1200},
        {"interval", [](ReminderSettings &s) { s.intervalMinutes = 30; }, t + 100 + 1800, t + 1200},
        {"eye interval", [](ReminderSettings &s) { s.eyeIntervalMinutes = 15; }, t + 2700, t + 100 + 900},
        {"eyes off", [](ReminderSettings &s) { s.eyeBreaks = false; }, t + 2700, std::nullopt},
        {"desk mode", [](ReminderSettings &s) { s.deskMode = true; s.sitMinutes = 20; }, t + 100 + 1200, t + 1200},
        {"disabled", [](ReminderSettings &s) { s.enabled = false; }, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReminderSettings start;
        start.eyeBreaks = true;
        ReminderEngine e(start, t);
        e.unansweredPrompts = 2;
        // A standing phase and a count of 2 show which changes reset them: only a change of desk
        // mode does.
        e.phase = Phase::standing;
        ReminderSettings next = start;
        c.change(next);
        e.update(next, t + 100);
        // update stores the new settings as a whole.
        EXPECT_EQ(e.settings, next);
        EXPECT_EQ(e.nextDue, c.nextDue);
        EXPECT_EQ(e.nextEyeDue, c.nextEyeDue);
        const bool deskChanged = next.deskMode != start.deskMode;
        EXPECT_EQ(e.unansweredPrompts, deskChanged ? 0 : 2);
        EXPECT_EQ(e.phase, deskChanged ? Phase::sitting : Phase::standing);
    }
}

TEST(ReminderEngine, UpdateArmsTheReminderWhenNothingIsScheduledUnlessPausedOrOff)
{
    const tamble::IcuCalendar calendar{"America/New_York", "en_US"};
    struct Case {
        const char *name;
        std::function<void(ReminderSettings &)> change;
        std::function<void(ReminderEngine &)> reach; // from t until the update at t + 100
        std::optional<Date> nextDue;
        std::optional<Date> nextEyeDue;
    };
    // Each reach empties both deadlines in its own way; a goal-only update then arms whatever a
    // pause does not block. While away, the eye break waits for cameBack, and a standing user gets
    // the 900 s interval. The update arms both deadlines even though the work window, with equal
    // start and end hours, is empty. A pause ending exactly at t + 100 counts as over; one ending
    // at t + 100.5 does not.
    const Case cases[] = {
        {"away: eye breaks wait for the return", [](ReminderSettings &) {},
         [](ReminderEngine &e) { e.wentAway(t + 50); }, t + 100 + 2700, std::nullopt},
        {"away while standing: the interval of the phase", [](ReminderSettings &s) { s.deskMode = true; },
         [](ReminderEngine &e) { e.stoodUp(t); e.wentAway(t + 50); }, t + 100 + 900, std::nullopt},
        {"outside work hours", [](ReminderSettings &s) { s.workHoursOnly = true; s.endHour = s.startHour; },
         [&](ReminderEngine &e) { e.tick(t + 50, 0, false, calendar); }, t + 100 + 2700, t + 100 + 1200},
        {"a timed pause ending at the update", [](ReminderSettings &) {},
         [](ReminderEngine &e) { e.pause(t + 100, t); }, t + 100 + 2700, t + 100 + 1200},
        {"a timed pause still running", [](ReminderSettings &) {},
         [](ReminderEngine &e) { e.pause(t + 100.5, t); }, std::nullopt, std::nullopt},
        {"a Focus pause", [](ReminderSettings &) {},
         [](ReminderEngine &e) { e.setFocusPaused(true, t); }, std::nullopt, std::nullopt},
        {"disabled", [](ReminderSettings &s) { s.enabled = false; }, [](ReminderEngine &) {}, std::nullopt, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReminderSettings start;
        start.eyeBreaks = true;
        c.change(start);
        ReminderEngine e(start, t);
        c.reach(e);
        // Precondition of every case: nothing is scheduled before the update.
        ASSERT_FALSE(e.nextDue);
        ASSERT_FALSE(e.nextEyeDue);
        ReminderSettings goal = start; // a change that by itself re-arms nothing
        goal.dailyGoal += 1;
        e.update(goal, t + 100);
        EXPECT_EQ(e.nextDue, c.nextDue);
        EXPECT_EQ(e.nextEyeDue, c.nextEyeDue);
    }
}

TEST(ReminderEngine, UpdateWhilePausedOrAfterDisabling)
{
    ReminderEngine e(ReminderSettings{}, t);
    e.pause(std::nullopt, t);
    e.isHeld = true;
    ReminderSettings s;
    s.intervalMinutes = 20;
    // While paused indefinitely, an interval change arms nothing and leaves the hold flag as it
    // was.
    e.update(s, t + 1);
    EXPECT_FALSE(e.nextDue);
    EXPECT_TRUE(e.isHeld);

    ReminderEngine off(settingsWith([](auto &x) { x.enabled = false; }), t);
    // Re-enabling arms the default interval from the update time.
    off.update(ReminderSettings{}, t + 5);
    EXPECT_EQ(off.nextDue, t + 5 + 2700);
}

TEST(ReminderEngine, RemainingAndDrain)
{
    ReminderEngine e(ReminderSettings{}, t);
    // Time left until nextDue: 2700 − 700.5 = 1999.5 s. It is clamped at 0 once overdue and empty
    // while paused.
    EXPECT_EQ(e.remaining(t + 700.5), 1999.5);
    EXPECT_EQ(e.remaining(t + 5000), 0);
    e.pause(std::nullopt, t);
    EXPECT_FALSE(e.remaining(t));
    // Outside desk mode no standing time accrues, so draining yields 0.
    EXPECT_EQ(e.drainStandingSeconds(), 0);
}

TEST(ReminderEngine, FormatRoundsUpAndNeverWrapsHours)
{
    struct Case {
        double seconds;
        const char *text;
    };
    // Seconds round up before formatting, so 59.2 prints 1:00 and 3599.5 becomes 3600, printed
    // 1:00:00. Hours do not wrap at 24: 25 h 1 min 1 s prints 25:01:01. Negative and NaN input
    // print 0:00.
    const Case cases[] = {
        {0, "0:00"},         {59.2, "1:00"},        {60, "1:00"},           {61, "1:01"},
        {3599, "59:59"},     {3599.5, "1:00:00"},   {3600, "1:00:00"},      {25 * 3600 + 61, "25:01:01"},
        {-3, "0:00"},        {std::nan(""), "0:00"}, {1e30, "2555555555555555:33:20"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ReminderEngine::format(c.seconds), c.text) << c.seconds;
}

} // namespace
