/*
 * Drives the reminder engine tick by tick and checks what it answers each second. The cases cover
 * stand, sit and eye-break prompts, holds while busy or during a guided break, escalation to full
 * screen, and idle breaks. They also cover desk-mode standing time, working hours and how pauses
 * end. Ticker calls tick once per simulated second and keeps each answer other than nothing as a
 * Seen with its offset from t, so a test compares a whole timeline against one vector. stand, sit,
 * eye and held build the expected entries. Unless a test changes the settings, t is 09:00 on a
 * weekday in New York.
 */
#include "kit/IcuCalendar.hpp"
#include "kit/ReminderEngine.hpp"
#include "kit/tests/TestCalendars.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using tamble::Date;
using tamble::ReminderEngine;
using tamble::ReminderSettings;
using Tick = ReminderEngine::Tick;
using Prompt = ReminderEngine::Prompt;
using vorelo::testing::ny;

namespace {

// The calendar passed to every tick unless a test swaps it.
const tamble::IcuCalendar newYork{"America/New_York", "en_US"};
// Monday 10 March 2025, 09:00 in New York, the day after the spring change.
const Date t = ny(2025, 3, 10, 9);

// One answer other than nothing; equality compares the offset and the whole tick.
struct Seen {
    double at; // seconds after t
    Tick tick;
    bool operator==(const Seen &) const = default;
};

// gtest finds this overload by argument-dependent lookup and uses it to print a Seen in failure
// messages.
void PrintTo(const Seen &s, std::ostream *os)
{
    *os << "{" << s.at << ", kind " << int(s.tick.kind) << (s.tick.prompt.kind == Prompt::Kind::sit ? " sit" : " stand")
        << (s.tick.prompt.fullScreen ? " full" : "") << (s.tick.previousIgnored ? " ignored" : "") << "}";
}

// Ticks once a second from t + from to t + to and keeps every answer other than nothing.
// idle and busy may depend on the second.
struct Ticker {
    // Default inputs: never idle, never busy, never in a guided break.
    std::function<double(double)> idle = [](double) { return 0.0; };
    std::function<bool(double)> busy = [](double) { return false; };
    std::function<bool(double)> inBreak = [](double) { return false; };
    const tamble::Calendar *calendar = &newYork;

    std::vector<Seen> operator()(ReminderEngine &e, double from, double to) const
    {
        std::vector<Seen> seen;
        // Inclusive of to, so Ticker{}(e, 0, 2700) ticks 2701 times.
        for (double s = from; s <= to; s += 1) {
            // The fifth argument tells tick whether a guided break is running.
            const Tick tick = e.tick(t + s, idle(s), busy(s), *calendar, inBreak(s));
            if (tick.kind != Tick::Kind::nothing)
                seen.push_back({s, tick});
        }
        return seen;
    }
};

// ignored sets previousIgnored, meaning the prompt before this one went unanswered.
Seen stand(double at, bool ignored = false, bool full = false) { return {at, Tick::prompting(Prompt::stand(full), ignored)}; }
Seen sit(double at) { return {at, Tick::prompting(Prompt::sit(), false)}; }
Seen eye(double at) { return {at, Tick::eyePrompt()}; }
Seen held(double at) { return {at, Tick::held()}; }

ReminderSettings with(const std::function<void(ReminderSettings &)> &change)
{
    ReminderSettings s;
    change(s);
    return s;
}

TEST(ReminderEngineTick, TickEqualityLooksAtThePayloadOnlyForPrompts)
{
    // When the kind is nothing, equality ignores the prompt and the flag.
    EXPECT_EQ(Tick::nothing(), (Tick{Tick::Kind::nothing, Prompt::sit(), true}));
    EXPECT_NE(Tick::prompting(Prompt::stand(false), false), Tick::prompting(Prompt::stand(true), false));
    EXPECT_NE(Tick::prompting(Prompt::stand(false), false), Tick::prompting(Prompt::stand(false), true));
    // Prompt::sit() has fullScreen set.
    EXPECT_EQ(Prompt::sit(), (Prompt{Prompt::Kind::sit, true}));
}

TEST(ReminderEngineTick, ADefaultDayPromptsEveryFortyFiveMinutes)
{
    ReminderEngine e(ReminderSettings{}, t);
    EXPECT_EQ(Ticker{}(e, 0, 2699), std::vector<Seen>{});
    // At the due time of exactly 2700 s the deadline moves on a full interval, to 5400, and the
    // prompt counts as unanswered.
    EXPECT_EQ(Ticker{}(e, 2700, 2700), std::vector<Seen>{stand(2700)});
    EXPECT_EQ(e.nextDue, t + 5400);
    EXPECT_EQ(e.unansweredPrompts, 1);
    // Later prompts with no answer between them carry the ignored flag.
    EXPECT_EQ(Ticker{}(e, 2701, 8100), (std::vector<Seen>{stand(5400, true), stand(8100, true)}));
    e.stoodUp(t + 8200);
    // Standing up at 8200 restarts the interval from then, and the next prompt drops the ignored
    // flag.
    EXPECT_EQ(Ticker{}(e, 8200, 8200 + 2700), std::vector<Seen>{stand(8200 + 2700)});
}

TEST(ReminderEngineTick, EscalationAfterUnansweredPrompts)
{
    struct Case {
        bool escalate;
        std::int64_t after;
        std::vector<bool> fullScreen; // of prompts 1 to 4
    };
    // escalateAfter is how many prompts may go unanswered before full screen. With 2, prompts 3
    // and 4 are full screen; with 0, every prompt is; with escalate off, none is. One-minute
    // intervals put the prompts at 60, 120, 180 and 240 s.
    const Case cases[] = {
        {true, 2, {false, false, true, true}},
        {true, 0, {true, true, true, true}},
        {true, 1, {false, true, true, true}},
        {false, 0, {false, false, false, false}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.after);
        ReminderEngine e(with([&](auto &s) { s.escalate = c.escalate; s.escalateAfter = c.after; s.intervalMinutes = 1; }), t);
        const std::vector<Seen> seen = Ticker{}(e, 0, 240);
        ASSERT_EQ(seen.size(), 4u);
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_EQ(seen[i], stand(60.0 * double(i + 1), i > 0, c.fullScreen[i]));
        // An answer starts the count again.
        e.stoodUp(t + 241);
        // After an answer, escalation starts over from the first entry, 60 s after standing up at
        // 241.
        EXPECT_EQ(Ticker{}(e, 241, 301), std::vector<Seen>{stand(301, false, c.fullScreen[0])});
    }
}

TEST(ReminderEngineTick, SnoozedReminderIsNotCountedAsIgnored)
{
    ReminderEngine e(ReminderSettings{}, t);
    EXPECT_EQ(Ticker{}(e, 0, 2710), std::vector<Seen>{stand(2700)});
    // Snoozed for 10 minutes at 2710, so due at 3310.
    e.snooze(t + 2710, 10);
    // The snoozed prompt has no ignored flag, yet the count still rises to 2.
    EXPECT_EQ(Ticker{}(e, 2711, 3310), std::vector<Seen>{stand(3310, false)});
    EXPECT_EQ(e.unansweredPrompts, 2);
    EXPECT_FALSE(e.snoozedLast());
    // The next unanswered prompt, a full interval later, is flagged again.
    EXPECT_EQ(Ticker{}(e, 3311, 3310 + 2700), std::vector<Seen>{stand(3310 + 2700, true)});
}

TEST(ReminderEngineTick, BusyHoldsADueReminderUntilFree)
{
    struct Case {
        const char *name;
        bool meetings;
        bool calendarEvents;
        std::vector<Seen> expected;
    };
    // Busy through 2800 s: each tick from the due time of 2700 up to 2800 answers held, and the
    // prompt fires at 2801, the first free tick.
    std::vector<Seen> heldThenPrompt;
    for (double s = 2700; s <= 2800; ++s)
        heldThenPrompt.push_back(held(s));
    heldThenPrompt.push_back(stand(2801));
    const Case cases[] = {
        {"meetings", true, false, heldThenPrompt},
        {"calendar events", false, true, heldThenPrompt},
        {"no holds", false, false, {stand(2700)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReminderEngine e(with([&](auto &s) { s.holdDuringMeetings = c.meetings; s.holdDuringCalendarEvents = c.calendarEvents; }), t);
        Ticker run;
        run.busy = [](double s) { return s <= 2800; };
        std::vector<Seen> seen = run(e, 0, 2750);
        // While held, the deadline stays at 2700 instead of moving on, and the reminder is still
        // due.
        if (c.meetings || c.calendarEvents) {
            EXPECT_TRUE(e.isHeld);
            EXPECT_EQ(e.nextDue, t + 2700);
            EXPECT_TRUE(e.isDue(t + 2750));
        }
        const std::vector<Seen> rest = run(e, 2751, 2900);
        seen.insert(seen.end(), rest.begin(), rest.end());
        EXPECT_EQ(seen, c.expected);
        // Firing the prompt clears the hold.
        EXPECT_FALSE(e.isHeld);
    }
}

TEST(ReminderEngineTick, EyeBreakWaitsWhileBusy)
{
    ReminderEngine e(with([](auto &s) { s.eyeBreaks = true; }), t);
    Ticker run;
    // Busy from 1100 s to 1249 s: the eye break due at 1200 fires at 1250 with no held ticks, and
    // the next one counts from when it fired.
    run.busy = [](double s) { return s >= 1100 && s < 1250; };
    EXPECT_EQ(run(e, 0, 1300), std::vector<Seen>{eye(1250)});
    EXPECT_EQ(e.nextEyeDue, t + 1250 + 1200);
}

// A guided break is what a stand or sit reminder asks for: one that comes due during it waits
// for its end, with every hold off. Eye breaks are not held by it.
TEST(ReminderEngineTick, AGuidedBreakHoldsADueStandOrSitReminderUntilItEnds)
{
    struct Case {
        const char *name;
        std::function<void(ReminderSettings &)> settings;
        bool standing;
        double breakFrom, breakTo;
        std::vector<Seen> expected;
    };
    // Eye breaks still fire at 1200 and 2400, the second inside the guided break; the stand
    // reminder due at 2700 is held until the break ends at 2800.
    std::vector<Seen> eyeThenHeldThenStand{eye(1200), eye(2400)};
    for (double s = 2700; s <= 2800; ++s)
        eyeThenHeldThenStand.push_back(held(s));
    eyeThenHeldThenStand.push_back(stand(2801));
    // Standing from t with a 15-minute interval: the sit reminder due at 900 waits for the break
    // that ends at 950.
    std::vector<Seen> heldThenSit;
    for (double s = 900; s <= 950; ++s)
        heldThenSit.push_back(held(s));
    heldThenSit.push_back(sit(951));
    const Case cases[] = {
        {"stand, eye breaks on", [](auto &s) { s.eyeBreaks = true; }, false, 2350, 2800, eyeThenHeldThenStand},
        {"sit in desk mode", [](auto &s) { s.deskMode = true; s.standMinutes = 15; }, true, 850, 950, heldThenSit},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReminderEngine e(with(c.settings), t);
        if (c.standing)
            e.stoodUp(t);
        Ticker run;
        run.inBreak = [&](double s) { return s >= c.breakFrom && s <= c.breakTo; };
        std::vector<Seen> seen = run(e, 1, c.breakTo);
        EXPECT_TRUE(e.isHeld);
        EXPECT_EQ(e.unansweredPrompts, 0) << "nothing posted yet";
        const std::vector<Seen> rest = run(e, c.breakTo + 1, c.breakTo + 10);
        seen.insert(seen.end(), rest.begin(), rest.end());
        EXPECT_EQ(seen, c.expected);
        EXPECT_FALSE(e.isHeld);
    }

    // A break that counts answers the held reminder: the next one is a whole interval away.
    ReminderEngine e(ReminderSettings{}, t);
    Ticker during;
    during.inBreak = [](double) { return true; };
    // The reminder is held from 2700 to 2760. tookBreak then re-arms 2700 s from 2760, so the next
    // stand prompt comes at 5460 with no held ticks.
    during(e, 2650, 2760);
    e.tookBreak(t + 2760);
    EXPECT_EQ(Ticker{}(e, 2761, 2761 + 2700), std::vector<Seen>{stand(2760 + 2700)});
}

TEST(ReminderEngineTick, IdlePeriodBecomesABreak)
{
    ReminderEngine e(ReminderSettings{}, t);
    e.unansweredPrompts = 1;
    Ticker run;
    // Away from the keyboard from 2000 s to 3000 s, past the due time at 2700 s.
    run.idle = [](double s) { return s >= 2000 && s < 3000 ? s - 2000 : 0.0; };
    // Once idle passes the threshold, no prompt fires, even at the 2700 s due time. The first
    // active tick, at 3000, reports an idle break, which re-arms from there and clears the count.
    EXPECT_EQ(run(e, 0, 3000), (std::vector<Seen>{{3000, Tick::idleBreak()}}));
    EXPECT_EQ(e.nextDue, t + 3000 + 2700);
    EXPECT_EQ(e.unansweredPrompts, 0);
    EXPECT_FALSE(e.wasIdle());
}

TEST(ReminderEngineTick, IdleThreshold)
{
    struct Case {
        std::int64_t minutes;
        double idle;
        bool countsAsIdle;
    };
    // Idle counts from minutes × 60 inclusive: 300 s at 5 minutes, but not 299.9. A threshold of 0
    // or less makes even 0 s idle.
    const Case cases[] = {{5, 299.9, false}, {5, 300, true}, {0, 0, true}, {-1, 0, true}, {1, 59, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.minutes);
        ReminderEngine e(with([&](auto &s) { s.idleBreakMinutes = c.minutes; }), t);
        EXPECT_EQ(e.tick(t + 10, c.idle, false, newYork), Tick::nothing());
        EXPECT_EQ(e.wasIdle(), c.countsAsIdle);
    }
    // With no threshold the user is always idle and never reminded.
    ReminderEngine never(with([](auto &s) { s.idleBreakMinutes = 0; }), t);
    EXPECT_EQ(Ticker{}(never, 0, 6000), std::vector<Seen>{});
    // Because the idle break never ends, the deadline stays at t + 2700.
    EXPECT_EQ(never.nextDue, t + 2700);
}

TEST(ReminderEngineTick, DeskModeAccruesStandingTimeAndAsksToSit)
{
    ReminderEngine e(with([](auto &s) { s.deskMode = true; s.standMinutes = 15; }), t);
    e.stoodUp(t + 100);
    // The first tick adds 1 s. A 30 s gap to the next tick adds only 5 s, and a tick with the
    // clock set back adds nothing.
    e.tick(t + 101, 0, false, newYork);
    EXPECT_EQ(e.standingSeconds(), 1);
    e.tick(t + 131, 0, false, newYork);
    EXPECT_EQ(e.standingSeconds(), 6);
    e.tick(t + 120, 0, false, newYork); // clock set back
    EXPECT_EQ(e.standingSeconds(), 6);
    EXPECT_EQ(e.drainStandingSeconds(), 6);

    // With standMinutes 15 the sit prompt comes at 100 + 900 = 1000 s and again at 1900. Sit
    // prompts do not count as unanswered: neither carries the ignored flag, and the count stays 0.
    EXPECT_EQ(Ticker{}(e, 121, 100 + 1800), (std::vector<Seen>{sit(1000), sit(1900)}));
    EXPECT_EQ(e.nextDue, t + 2800);
    EXPECT_EQ(e.unansweredPrompts, 0);
    // Sitting: no standing time accrues; the next reminder is a stand prompt after the sit interval.
    e.drainStandingSeconds();
    e.satDown(t + 2000);
    // After sitting down at 2000, the stand prompt comes one sitting interval later, at 4700.
    EXPECT_EQ(Ticker{}(e, 2000, 2000 + 2700), std::vector<Seen>{stand(4700)});
    EXPECT_EQ(e.drainStandingSeconds(), 0);
}

TEST(ReminderEngineTick, StandingTimeStopsWhileIdle)
{
    ReminderEngine e(with([](auto &s) { s.deskMode = true; }), t);
    e.stoodUp(t);
    Ticker run;
    // Idle for 300 s from 100 to 499: standing time freezes at 99, and the idle break ends the
    // standing phase.
    run.idle = [](double s) { return s >= 100 && s < 500 ? 300.0 : 0.0; };
    EXPECT_EQ(run(e, 1, 99), std::vector<Seen>{});
    EXPECT_EQ(e.standingSeconds(), 99);
    EXPECT_EQ(run(e, 100, 500), (std::vector<Seen>{{500, Tick::idleBreak()}}));
    EXPECT_EQ(e.phase, ReminderEngine::Phase::sitting);
    EXPECT_EQ(e.standingSeconds(), 99);
}

TEST(ReminderEngineTick, EyeBreaksBetweenStandReminders)
{
    ReminderEngine e(with([](auto &s) { s.eyeBreaks = true; }), t);
    // The stand prompt at 2700 also re-arms the eye break, to 2700 + 1200 = 3900 rather than 2400
    // + 1200.
    EXPECT_EQ(Ticker{}(e, 0, 2700), (std::vector<Seen>{eye(1200), eye(2400), stand(2700)}));
    EXPECT_EQ(e.nextEyeDue, t + 3900);
}

TEST(ReminderEngineTick, EyeBreakJustBeforeAStandReminderIsDropped)
{
    struct Case {
        std::int64_t snoozeMinutes; // stand reminder moved to t + 60 × minutes
        std::vector<Seen> expected;
    };
    // Gaps between the eye break due at 2400 and the moved stand reminder: 2460 − 2400 = 60 s and
    // 2520 − 2400 = 120 s.
    const Case cases[] = {
        {41, {eye(1200), stand(2460)}}, // 60 s before the stand reminder: dropped
        {42, {eye(1200), eye(2400), stand(2520)}}, // exactly 120 s: shown
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.snoozeMinutes);
        ReminderEngine e(with([](auto &s) { s.eyeBreaks = true; }), t);
        e.snooze(t, c.snoozeMinutes);
        EXPECT_EQ(Ticker{}(e, 0, 2600), c.expected);
    }
}

TEST(ReminderEngineTick, WorkingHours)
{
    // Calendars lacking a field test the fallbacks: with no weekday known, every day is a workday;
    // with no hour known, the hour is taken as 0.
    vorelo::testing::PartialCalendar noWeekday;
    noWeekday.hasWeekday = false;
    vorelo::testing::PartialCalendar noHour;
    noHour.hasHour = false;
    struct Case {
        const char *name;
        Date date;
        std::function<void(ReminderSettings &)> change;
        const tamble::Calendar *calendar;
        bool inside;
    };
    const auto workHours = [](ReminderSettings &s) { s.workHoursOnly = true; };
    // Defaults are Monday to Friday, from hour 9 inclusive to hour 17 exclusive. A window from 22
    // to 6 does not wrap past midnight: 23:00 falls outside.
    const Case cases[] = {
        {"off", ny(2025, 3, 8, 3), [](ReminderSettings &) {}, &newYork, true},
        {"Saturday 10:00", ny(2025, 3, 8, 10), workHours, &newYork, false},
        {"Sunday 10:00", ny(2025, 3, 9, 10), workHours, &newYork, false},
        {"Monday 8:59", ny(2025, 3, 10, 8, 59), workHours, &newYork, false},
        {"Monday 9:00", ny(2025, 3, 10, 9), workHours, &newYork, true},
        {"Monday 16:59", ny(2025, 3, 10, 16, 59, 59), workHours, &newYork, true},
        {"Monday 17:00", ny(2025, 3, 10, 17), workHours, &newYork, false},
        {"Saturday, weekends allowed", ny(2025, 3, 8, 10),
         [](ReminderSettings &s) { s.workHoursOnly = true; s.weekdaysOnly = false; }, &newYork, true},
        {"window past midnight", ny(2025, 3, 10, 23),
         [](ReminderSettings &s) { s.workHoursOnly = true; s.startHour = 22; s.endHour = 6; }, &newYork, false},
        {"no weekday known", ny(2025, 3, 8, 10), workHours, &noWeekday, true},
        {"no hour known: hour 0", ny(2025, 3, 10, 10), workHours, &noHour, false},
        {"no hour known, from midnight", ny(2025, 3, 10, 10),
         [](ReminderSettings &s) { s.workHoursOnly = true; s.startHour = 0; }, &noHour, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReminderSettings s;
        c.change(s);
        const ReminderEngine e(s, c.date);
        EXPECT_EQ(e.inWorkingHours(c.date, *c.calendar), c.inside);
    }
}

TEST(ReminderEngineTick, OutsideWorkHoursClearsAndTheWindowArmsAFullInterval)
{
    const Date eight = ny(2025, 3, 10, 8);
    ReminderEngine e(with([](auto &s) { s.workHoursOnly = true; s.deskMode = true; s.eyeBreaks = true; }), eight);
    e.stoodUp(eight);
    // At 08:00 with work hours on, the first tick clears both deadlines and returns a standing
    // user to sitting.
    e.tick(eight + 1, 0, false, newYork);
    EXPECT_FALSE(e.nextDue);
    EXPECT_FALSE(e.nextEyeDue);
    EXPECT_EQ(e.phase, ReminderEngine::Phase::sitting);
    // At 08:59:59 it is still outside the window, so there is no answer.
    EXPECT_EQ(e.tick(t - 1, 0, false, newYork), Tick::nothing());
    // The first tick inside the window, at 09:00, arms full intervals from then without prompting.
    EXPECT_EQ(e.tick(t, 0, false, newYork), Tick::nothing());
    EXPECT_EQ(e.nextDue, t + 2700);
    EXPECT_EQ(e.nextEyeDue, t + 1200);
    EXPECT_EQ(Ticker{}(e, 1, 2700), (std::vector<Seen>{eye(1200), eye(2400), stand(2700)}));
}

TEST(ReminderEngineTick, TimedPauseEndsInsideTheTick)
{
    ReminderEngine e(ReminderSettings{}, t);
    e.unansweredPrompts = 2;
    e.pause(t + 100, t);
    EXPECT_EQ(e.tick(t + 50, 0, false, newYork), Tick::nothing());
    EXPECT_TRUE(e.pausedUntil);
    // Not ticked for a while: the first tick ends the pause and goes on with the rest of the step.
    EXPECT_EQ(e.tick(t + 500, 400, false, newYork), Tick::nothing());
    EXPECT_FALSE(e.pausedUntil);
    EXPECT_EQ(e.nextDue, t + 500 + 2700);
    EXPECT_EQ(e.unansweredPrompts, 0);
    EXPECT_TRUE(e.wasIdle());
    // The next active tick turns that idle spell into an idle break.
    EXPECT_EQ(e.tick(t + 501, 0, false, newYork), Tick::idleBreak());
}

TEST(ReminderEngineTick, ATimedPauseEndsAtExactlyItsEnd)
{
    struct Case {
        const char *name;
        std::function<void(ReminderSettings &)> change;
        std::function<void(ReminderEngine &)> before; // at t, before the pause
    };
    const Case cases[] = {
        {"two reminders unanswered, the last one snoozed", [](ReminderSettings &) {},
         [](ReminderEngine &e) { e.unansweredPrompts = 2; e.snooze(t, 10); }},
        {"standing at a desk", [](ReminderSettings &s) { s.deskMode = true; }, [](ReminderEngine &e) { e.stoodUp(t); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ReminderEngine e(with([&](auto &s) { s.eyeBreaks = true; c.change(s); }), t);
        c.before(e);
        e.pause(t + 100, t);
        // Still paused half a second before the end.
        EXPECT_EQ(e.tick(t + 99.5, 0, false, newYork), Tick::nothing());
        EXPECT_TRUE(e.pausedUntil);

        EXPECT_EQ(e.tick(t + 100, 0, false, newYork), Tick::nothing());
        EXPECT_FALSE(e.pausedUntil);
        EXPECT_EQ(e.nextDue, t + 100 + 2700) << "a fresh sitting period from the pause's end";
        EXPECT_EQ(e.nextEyeDue, t + 100 + 1200);
        EXPECT_EQ(e.unansweredPrompts, 0);
        EXPECT_FALSE(e.snoozedLast());
        EXPECT_EQ(e.phase, ReminderEngine::Phase::sitting);
        // Eye breaks at 1300 and 2500 and the stand prompt at 2800, all counted from the pause's
        // end at 100.
        EXPECT_EQ(Ticker{}(e, 101, 2800), (std::vector<Seen>{eye(1300), eye(2500), stand(2800)}));
    }
}

TEST(ReminderEngineTick, ABreakOrAReturnDuringAPauseSchedulesNothingUntilItEnds)
{
    struct Pause {
        const char *name;
        std::function<void(ReminderEngine &)> start; // at t
        std::function<void(ReminderEngine &)> end;   // at t + 600
    };
    const Pause pauses[] = {
        {"timed", [](ReminderEngine &e) { e.pause(t + 600, t); }, [](ReminderEngine &e) { e.tick(t + 600, 0, false, newYork); }},
        {"until resumed", [](ReminderEngine &e) { e.pause(std::nullopt, t); }, [](ReminderEngine &e) { e.resume(t + 600); }},
        {"Focus", [](ReminderEngine &e) { e.setFocusPaused(true, t); }, [](ReminderEngine &e) { e.setFocusPaused(false, t + 600); }},
    };
    struct Act {
        const char *name;
        bool awayBeforeThePause;
        std::function<void(ReminderEngine &)> act; // within the pause
    };
    const Act acts[] = {
        {"a break", false, [](ReminderEngine &e) { e.tookBreak(t + 200); }},
        {"back from away", false, [](ReminderEngine &e) { e.wentAway(t + 100); e.cameBack(t + 200); }},
        {"away before the pause, back during it", true, [](ReminderEngine &e) { e.cameBack(t + 200); }},
    };
    // Every pause kind is paired with every answer. During the pause an answer zeroes the count
    // and returns to sitting but arms nothing; the pause's end arms both intervals from 600.
    for (const Pause &p : pauses) {
        for (const Act &a : acts) {
            SCOPED_TRACE(std::string(p.name) + ", " + a.name);
            ReminderEngine e(with([](auto &s) { s.eyeBreaks = true; s.deskMode = true; }), t);
            e.stoodUp(t);
            e.unansweredPrompts = 2;
            // Away before the pause: coming back during it must not arm anything either.
            if (a.awayBeforeThePause)
                e.wentAway(t);
            p.start(e);
            a.act(e);
            EXPECT_FALSE(e.nextDue);
            EXPECT_FALSE(e.nextEyeDue);
            EXPECT_EQ(e.unansweredPrompts, 0) << "still an answer";
            EXPECT_EQ(e.phase, ReminderEngine::Phase::sitting);
            EXPECT_EQ(Ticker{}(e, 201, 599), std::vector<Seen>{});
            EXPECT_FALSE(e.nextDue);
            p.end(e);
            EXPECT_EQ(e.nextDue, t + 600 + 2700);
            EXPECT_EQ(e.nextEyeDue, t + 600 + 1200);
        }
    }
}

TEST(ReminderEngineTick, PauseInThePastRestartsAtTheNextTick)
{
    ReminderEngine e(ReminderSettings{}, t);
    // A pause ending before now still clears the deadlines, and only the next tick re-arms them.
    e.pause(t - 1, t);
    EXPECT_FALSE(e.isPaused(t));
    EXPECT_FALSE(e.nextDue);
    e.tick(t + 1, 0, false, newYork);
    EXPECT_EQ(e.nextDue, t + 1 + 2700);
}

TEST(ReminderEngineTick, TimedPauseEndingUnderFocusDoesNotRestart)
{
    ReminderEngine e(ReminderSettings{}, t);
    e.pause(t + 100, t);
    e.setFocusPaused(true, t);
    // Focus still holds when the timed pause ends at 100, so ticks drop the timed pause but arm
    // nothing.
    EXPECT_EQ(Ticker{}(e, 0, 5000), std::vector<Seen>{});
    EXPECT_FALSE(e.pausedUntil);
    EXPECT_FALSE(e.nextDue);
}

TEST(ReminderEngineTick, DisabledOrAwayOnlyRecordsTheTick)
{
    ReminderEngine off(with([](auto &s) { s.enabled = false; }), t);
    EXPECT_EQ(Ticker{}(off, 0, 6000), std::vector<Seen>{});
    // While disabled, tick only records the time.
    EXPECT_EQ(off.lastTick(), t + 6000);
    EXPECT_FALSE(off.nextDue);

    ReminderEngine away(ReminderSettings{}, t);
    away.wentAway(t + 10);
    EXPECT_EQ(Ticker{}(away, 10, 6000), std::vector<Seen>{});
    EXPECT_EQ(away.lastTick(), t + 6000);
    // Away from 10 to 6000 gives 5990 s, and the return arms the interval, so the prompt comes at
    // 8700.
    EXPECT_EQ(away.cameBack(t + 6000), 5990);
    EXPECT_EQ(Ticker{}(away, 6000, 6000 + 2700), std::vector<Seen>{stand(8700)});
}

} // namespace
