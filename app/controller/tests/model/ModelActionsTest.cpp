// What the user does: breaks, stand-ups, snoozes, pauses, eye breaks.
#include "app/controller/tests/model/ModelFixture.hpp"

using namespace vorelo;
using namespace vorelo::testing;

namespace {

// Adds nothing to ModelFixture; it gives these tests their own suite name.
class ModelActions : public ModelFixture {};

// Each startBreak removes one pending notification and hands the break window a routine other than
// the last one. It also stores that routine under lastRoutineKey. breakDone then counts by how the
// break ended. Abandoned at 19 seconds counts nothing and leaves nextDue alone. Abandoned at 20
// seconds counts a break and re-arms the reminder. Completed at 60 seconds also counts as guided.
TEST_F(ModelActions, GuidedBreaksRotateAndCountByHowTheyEnded)
{
    make();
    const struct {
        bool completed;
        qint64 elapsed;
        qint64 breaks, guided;
        bool restarts;
    } cases[] = {
        {false, 19, 0, 0, false},
        {false, 20, 1, 0, true},
        {true, 60, 1, 1, true},
    };
    std::string previous = "";
    for (const auto &c : cases) {
        const auto before = today();
        // Read before the break so the last check can tell whether the reminder was re-armed.
        const auto nextDue = model->engine().nextDue;
        // Moving the clock 100 seconds first means a re-armed reminder lands on a different
        // nextDue than the one just read, so the comparison can see the restart.
        clock.advance(100);
        // Reset per case so exactly one removal is expected from this break.
        notifications->removals = 0;
        model->startBreak();
        EXPECT_EQ(notifications->removals, 1);
        ASSERT_TRUE(windows->breakRoutine);
        EXPECT_NE(*windows->breakRoutine, previous) << "the next routine each time";
        EXPECT_EQ(standard.string(ReminderModel::lastRoutineKey), QString::fromStdString(*windows->breakRoutine));
        previous = *windows->breakRoutine;
        // breakDone is the completion the model gave the fake windows; calling it acts as the user
        // ending the break.
        windows->breakDone(c.completed, c.elapsed);
        // Compared as differences from `before`, since earlier cases have already added to today's
        // totals.
        EXPECT_EQ(today().breaks - before.breaks, c.breaks) << c.elapsed;
        EXPECT_EQ(today().guidedBreaks - before.guidedBreaks, c.guided) << c.elapsed;
        EXPECT_EQ(model->engine().nextDue != nextDue, c.restarts) << c.elapsed;
    }
}

// The stored "Neck" matches no routine name, so the rotation begins at its start, "neck", and then
// moves on to "wrists".
TEST_F(ModelActions, TheRotationStartsOverForAnUnknownRoutine)
{
    standard.set(ReminderModel::lastRoutineKey, QStringLiteral("Neck"));
    make();
    model->startBreak();
    EXPECT_EQ(windows->breakRoutine, "neck");
    model->startBreak();
    EXPECT_EQ(windows->breakRoutine, "wrists");
}

// Every answer to an open stand prompt closes the overlay, logs closeAll and removes one
// notification. They differ only in what they count: standing up counts a break, sitting down
// counts nothing and a snooze counts one skip.
TEST_F(ModelActions, AnswersCloseEverythingAndCountTheirEvent)
{
    make();
    const struct {
        const char *name;
        std::function<void(ReminderModel &)> act;
        qint64 breaks, skipped;
    } cases[] = {
        {"stood up", [](ReminderModel &m) { m.stoodUp(); }, 1, 0},
        {"sat down", [](ReminderModel &m) { m.satDown(); }, 0, 0},
        {"snooze", [](ReminderModel &m) { m.snooze(10); }, 0, 1},
    };
    for (const auto &c : cases) {
        // Opens the prompt again each case, so every answer has an overlay to close.
        model->promptStand(true);
        const auto before = today();
        windows->log.clear();
        notifications->removals = 0;
        c.act(*model);
        EXPECT_FALSE(windows->overlay) << c.name;
        EXPECT_TRUE(windows->log.contains("closeAll")) << c.name;
        EXPECT_EQ(notifications->removals, 1) << c.name;
        EXPECT_EQ(today().breaks - before.breaks, c.breaks) << c.name;
        EXPECT_EQ(today().skipped - before.skipped, c.skipped) << c.name;
    }
}

// An answer given between two ticks re-arms the countdown from that moment; the countdown then
// shows its whole length ("45m"), never a minute more until the next tick.
TEST_F(ModelActions, AnAnswerBetweenTicksStartsTheCountdownAtItsWholeLength)
{
    make();
    const struct {
        const char *name;
        std::function<void(ReminderModel &)> act;
        double length;
    } cases[] = {
        {"stood up", [](ReminderModel &m) { m.stoodUp(); }, 45 * 60},
        {"guided break", [](ReminderModel &m) { m.finishBreak(true, 60); }, 45 * 60},
        {"snooze", [](ReminderModel &m) { m.snooze(10); }, 10 * 60},
    };
    for (const auto &c : cases) {
        // Five whole ticks, then half a second more, so the answer falls between two ticks.
        runFor(5);
        // The countdown must read exactly 2700 seconds (45 × 60) after standing up or a guided
        // break, and 600 after a ten-minute snooze. It is measured from the answer, not rounded
        // from the last tick.
        clock.advance(0.5);
        c.act(*model);
        ASSERT_TRUE(model->remaining()) << c.name;
        EXPECT_DOUBLE_EQ(*model->remaining(), c.length) << c.name;
    }
}

// pause(30) stores a false indefinite flag and an end 1800 seconds (30 × 60) ahead. pause(nullopt)
// sets the flag and drops the end, and resume clears both. A Focus pause makes isPaused true
// without writing any key.
TEST_F(ModelActions, PausesStoreTheirKeysAndRefresh)
{
    make();
    model->pause(30);
    EXPECT_EQ(standard.boolValue(ReminderModel::pauseIndefiniteKey), false);
    EXPECT_EQ(standard.date(ReminderModel::pauseUntilKey), tamble::Date(mondayTenAm + 1800));
    EXPECT_TRUE(model->isPaused());

    model->pause(std::nullopt);
    EXPECT_EQ(standard.boolValue(ReminderModel::pauseIndefiniteKey), true);
    EXPECT_FALSE(standard.value(ReminderModel::pauseUntilKey));

    model->resume();
    EXPECT_EQ(standard.boolValue(ReminderModel::pauseIndefiniteKey), false);
    EXPECT_FALSE(standard.value(ReminderModel::pauseUntilKey));
    EXPECT_FALSE(model->isPaused());

    // A copy of the whole store, so the Focus pause can be shown to write nothing.
    const auto keys = standard.values;
    model->setFocusPaused(true);
    EXPECT_TRUE(model->isPaused());
    EXPECT_EQ(standard.values, keys) << "a Focus pause is not stored";
}

// Each change of pause state logs exactly closePrompt then closeEyePanel, with no other window
// calls. It also forces one widget reload even when the snapshot may be unchanged.
TEST_F(ModelActions, PauseResumeAndFocusCloseOnlyThePromptAndEyePanelAndPublishAtOnce)
{
    make();
    const std::function<void(ReminderModel &)> changes[] = {
        [](ReminderModel &m) { m.pause(60); },
        [](ReminderModel &m) { m.resume(); },
        [](ReminderModel &m) { m.pauseUntilTomorrowMorning(); },
        [](ReminderModel &m) { m.setFocusPaused(true); },
        [](ReminderModel &m) { m.setFocusPaused(false); },
    };
    for (const auto &change : changes) {
        windows->log.clear();
        const int reloads = widgets->reloads;
        change(*model);
        EXPECT_EQ(windows->log, (QStringList{"closePrompt", "closeEyePanel"}));
        EXPECT_EQ(widgets->reloads, reloads + 1) << "a forced write";
    }
}

// During a 30-minute pause, a completed guided break or 600 seconds behind a locked screen still
// counts a break but arms no reminder. The reminder arms only on the tick that reaches the pause
// end, at end + 2700.
TEST_F(ModelActions, ABreakOrAReturnDuringAPauseSchedulesNothingUntilItEnds)
{
    const struct {
        const char *name;
        std::function<void()> act;
    } cases[] = {
        {"a guided break", [this] { model->startBreak(); windows->breakDone(true, 60); }},
        {"back from a locked screen", [this] { session->lock(); clock.advance(600); session->unlock(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A clean store and a new model per case, so the second case starts without the first
        // one's pause or counts.
        standard.values.clear();
        make();
        model->pause(30);
        // The end is read before the clock moves, so the later arithmetic is against a fixed time.
        const tamble::Date end = *model->engine().pausedUntil;
        clock.advance(60);
        c.act();
        EXPECT_EQ(today().breaks, 1) << "still counted as a break";
        EXPECT_FALSE(model->engine().nextDue);
        EXPECT_TRUE(model->isPaused());
        // Ticks until one second short of the end: still nothing scheduled. The one further tick
        // reaches the end and arms the reminder.
        runFor(int(end - clock.now()) - 1);
        EXPECT_FALSE(model->engine().nextDue);
        runFor(1);
        EXPECT_EQ(model->engine().nextDue, end + 2700);
    }
}

// Dates in New York: Saturday 2025-03-08 22:00 EST, before the clocks go forward at 02:00.
constexpr double saturdayTenPm = 763182000;

// pauseUntilTomorrowMorning ends at the next day's startHour when workHoursOnly, otherwise at
// 06:00. It also stores that end and a false indefinite flag. From Saturday 22:00, Sunday 06:00
// EDT is only 7 elapsed hours, because the night loses an hour. A startHour of 2 that night
// becomes 03:00 EDT, 4 hours on. A startHour of 25 falls back to 06:00.
TEST_F(ModelActions, PauseUntilTomorrowMorningUsesCalendarHoursAcrossDaylightSaving)
{
    const struct {
        double now;
        bool workHoursOnly;
        qint64 startHour;
        double until; // seconds since 2001
        const char *what;
    } cases[] = {
        {mondayTenAm, false, 9, mondayTenAm + 20 * 3600, "Tuesday 06:00"},
        {mondayTenAm, true, 9, mondayTenAm + 23 * 3600, "Tuesday 09:00"},
        {saturdayTenPm, true, 9, saturdayTenPm + 10 * 3600, "Sunday 09:00 EDT, weekend or not"},
        {saturdayTenPm, false, 9, saturdayTenPm + 7 * 3600, "Sunday 06:00 EDT, seven hours later"},
        {saturdayTenPm, true, 2, saturdayTenPm + 4 * 3600, "02:00 does not exist: 03:00 EDT"},
        {mondayTenAm, true, 25, mondayTenAm + 20 * 3600, "no such hour: 06:00"},
    };
    for (const auto &c : cases) {
        // Set before make so the model starts at the case's own time.
        clock.set(tamble::Date(c.now));
        standard.values.clear();
        make();
        model->updateSettings([&](auto &s) {
            s.workHoursOnly = c.workHoursOnly;
            s.startHour = c.startHour;
        });
        model->pauseUntilTomorrowMorning();
        EXPECT_EQ(model->engine().pausedUntil, tamble::Date(c.until)) << c.what;
        EXPECT_EQ(standard.date(ReminderModel::pauseUntilKey), tamble::Date(c.until)) << c.what;
        EXPECT_EQ(standard.boolValue(ReminderModel::pauseIndefiniteKey), false) << c.what;
    }
}

// Calling finishOnboarding twice stores the flag and announces onboardedChanged only once; the
// second call changes nothing.
TEST_F(ModelActions, FinishingOnboardingIsStored)
{
    make();
    int announced = 0;
    QObject::connect(model.get(), &ReminderModel::onboardedChanged, [&] { ++announced; });
    model->finishOnboarding();
    model->finishOnboarding();
    EXPECT_TRUE(model->onboarded());
    EXPECT_EQ(standard.boolValue(ReminderModel::onboardedKey), true);
    EXPECT_EQ(announced, 1);
}

// Keeps the break's done callback and the overlay's skip callback, then destroys the model and
// calls both. The test passes by returning without a crash.
TEST_F(ModelActions, CompletionsAfterTheControllerIsGoneDoNothing)
{
    make();
    model->startBreak();
    // Copies taken while the model exists, so the callbacks outlive it.
    auto done = windows->breakDone;
    model->promptStand(true);
    auto skip = windows->overlay->onSkip;
    model.reset();
    done(true, 60);
    skip();
    SUCCEED();
}

} // namespace
