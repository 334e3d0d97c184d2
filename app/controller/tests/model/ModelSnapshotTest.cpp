// The widget snapshot and the status texts.
#include "app/controller/DurationText.hpp"
#include "app/controller/tests/model/ModelFixture.hpp"
#include "platform/formats/LocaleFormats.hpp"

using namespace vorelo;
using namespace vorelo::testing;
using Status = tamble::WidgetSnapshot::Status;

namespace {

// Adds nothing to ModelFixture; it gives these tests their own suite name.
class ModelSnapshot : public ModelFixture {};

// Start-up writes a snapshot and reloads widgets once. Five ticks that only move the time write
// nothing. A forced write reloads even when the snapshot is equal, and a break writes a new one.
TEST_F(ModelSnapshot, WrittenAtStartUpThenOnlyWhenSomethingBesidesTheTimeChanged)
{
    make();
    EXPECT_EQ(groupName, "group.test");
    ASSERT_TRUE(storedSnapshot());
    EXPECT_EQ(widgets->reloads, 1);
    const int writes = group->writes;
    runFor(5);
    EXPECT_EQ(group->writes, writes);
    EXPECT_EQ(widgets->reloads, 1);

    model->writeWidgetSnapshot(true);
    EXPECT_EQ(widgets->reloads, 2) << "a forced write reloads even when equal";

    model->stoodUp();
    EXPECT_EQ(storedSnapshot()->breaks, 1);
    EXPECT_EQ(widgets->reloads, 3);
}

// Clearing the info dictionary leaves no application group, so group stays null and widgets are
// never reloaded.
TEST_F(ModelSnapshot, NoApplicationGroupMeansNoSnapshot)
{
    info.clear();
    make();
    runFor(1);
    model->stoodUp();
    EXPECT_EQ(group, nullptr);
    EXPECT_EQ(widgets->reloads, 0);
}

// Fresh, the snapshot is counting toward nextDue with the default goal of 8. A busy reason at the
// due tick makes it waiting with no next break. An expired pause is cleared by a tick or by
// refreshAfterChange alone. Turned off with goal 0, eye breaks and desk mode, it shows off, goal
// 1, eye goal 12 and "Time to stand".
TEST_F(ModelSnapshot, StatusFieldsFollowTheEngine)
{
    make();
    auto snap = model->makeSnapshot();
    EXPECT_EQ(snap.status, Status::counting);
    EXPECT_EQ(snap.nextBreak, model->engine().nextDue);
    EXPECT_EQ(snap.goal, 8);
    EXPECT_EQ(snap.nextLabel, "Next break");
    EXPECT_FALSE(snap.eyeGoal);

    busy->reason = QStringLiteral("Your camera is on");
    // Jumps to the due time so the reminder fires while the camera reason holds it back.
    tickAtNextDue();
    snap = model->makeSnapshot();
    EXPECT_EQ(snap.status, Status::waiting);
    EXPECT_FALSE(snap.nextBreak);

    busy->reason.reset();
    model->stoodUp();
    model->pause(10);
    // 11 minutes is past the 10-minute pause, so this tick finds it expired.
    clock.advance(11 * 60);
    model->tick();
    EXPECT_EQ(model->makeSnapshot().status, Status::counting) << "an expired pause is cleared by the tick";

    model->pause(10);
    clock.advance(11 * 60); // expired, no tick yet
    // No tick here: refreshAfterChange alone must notice the expired pause.
    model->refreshAfterChange();
    EXPECT_FALSE(model->isPaused());
    EXPECT_NE(model->makeSnapshot().status, Status::paused);

    model->updateSettings([](auto &s) {
        s.enabled = false;
        s.dailyGoal = 0;
        s.eyeBreaks = true;
        s.deskMode = true;
    });
    snap = model->makeSnapshot();
    EXPECT_EQ(snap.status, Status::off);
    EXPECT_FALSE(snap.nextBreak);
    // The one break comes from the stoodUp earlier in this test.
    EXPECT_EQ(snap.breaks, 1) << "today's counts even when off";
    EXPECT_EQ(snap.goal, 1);
    EXPECT_EQ(snap.eyeGoal, 12);
    EXPECT_EQ(snap.nextLabel, "Time to stand");
}

// A widget keeps drawing the last snapshot after Vorelo has quit: one that counts down would end on
// a break due that never comes.
TEST_F(ModelSnapshot, AtQuitTheWidgetIsToldRemindersAreOffUntilTheNextStart)
{
    // At quit, the stored snapshot turns off with no next break and keeps today's counts and goal.
    // It reloads widgets once, and the statistics are saved. A new model publishes counting again.
    make();
    model->stoodUp();
    const int reloads = widgets->reloads;
    ASSERT_EQ(storedSnapshot()->status, Status::counting);

    // Queues quit so exec runs the event loop until the quit is handled and then returns, with the
    // quit-time writes already done.
    QMetaObject::invokeMethod(qApp, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
    QCoreApplication::exec();
    const auto stopped = storedSnapshot();
    ASSERT_TRUE(stopped);
    EXPECT_EQ(stopped->status, Status::off);
    EXPECT_FALSE(stopped->nextBreak);
    EXPECT_EQ(stopped->breaks, 1) << "today's counts stay";
    EXPECT_EQ(stopped->goal, 8);
    EXPECT_EQ(stopped->nextLabel, "Next break");
    EXPECT_EQ(widgets->reloads, reloads + 1);
    EXPECT_TRUE(standard.data(ReminderModel::statsKey)) << "the statistics are saved too";

    make();
    EXPECT_EQ(storedSnapshot()->status, Status::counting) << "the next start publishes the running state";
    EXPECT_TRUE(storedSnapshot()->nextBreak);
}

// The menu-bar text rounds remaining time up to whole minutes: 61 seconds shows 2, exactly 60
// shows 1, and 59.5 shows "<1". Switching to icon only removes the text.
TEST_F(ModelSnapshot, MenuBarCountdownRoundsUpToWholeMinutes)
{
    make();
    const tamble::Date due = *model->engine().nextDue;
    const struct {
        double left;
        QString text;
    } cases[] = {
        {59.5, "<" + minutesText(1, UnitWidth::narrow)},
        {60, minutesText(1, UnitWidth::narrow)},
        {61, minutesText(2, UnitWidth::narrow)},
        {2700, minutesText(45, UnitWidth::narrow)},
    };
    for (const auto &c : cases) {
        // Sets the clock directly before the due time; refreshAfterChange recomputes the text
        // without a tick.
        clock.set(due - c.left);
        model->refreshAfterChange();
        EXPECT_EQ(model->menuBarText(), c.text) << c.left;
    }
    model->updateSettings([](auto &s) { s.menuBarDisplay = tamble::ReminderSettings::MenuBarDisplay::iconOnly; });
    EXPECT_FALSE(model->menuBarText());
}

// The ring shows breaks over the goal of 8, in steps of a twentieth. 3/8 is 0.375, 7.5 twentieths,
// shown as 0.4; 9/8 stops at 1. Equal cacheKeys require ringImage to return the same shared image
// for the same value. An indefinite pause shows no image.
TEST_F(ModelSnapshot, TheProgressRingIsQuantisedToTwentieths)
{
    make();
    model->updateSettings([](auto &s) { s.menuBarDisplay = tamble::ReminderSettings::MenuBarDisplay::progress; });
    // Progress mode draws an image instead of text.
    EXPECT_FALSE(model->menuBarText());
    const struct {
        int breaks;
        double shown;
    } cases[] = {{0, 0}, {3, 0.4}, {8, 1}, {9, 1}};
    int recorded = 0;
    for (const auto &c : cases) {
        // `recorded` carries over between cases, so breaks add up to each case's total instead of
        // starting again.
        for (; recorded < c.breaks; ++recorded)
            model->record(tamble::Stats::Event::breakTaken(false));
        const auto image = model->menuBarImage();
        ASSERT_TRUE(image);
        EXPECT_EQ(image->cacheKey(), ReminderModel::ringImage(c.shown).cacheKey()) << c.breaks;
        EXPECT_EQ(image->size(), QSize(32, 32));
    }
    EXPECT_NE(ReminderModel::ringImage(0).cacheKey(), ReminderModel::ringImage(1).cacheKey());
    model->pause(std::nullopt);
    EXPECT_FALSE(model->menuBarImage());
}

// Each pause kind has its own text: a short time for a one-hour pause, weekday and time for
// tomorrow morning, a fixed text for indefinite, and the Focus name for a Focus pause.
TEST_F(ModelSnapshot, PauseTexts)
{
    make();
    EXPECT_FALSE(model->pauseText());
    const LocaleFormats formats = LocaleFormats::current();

    model->pause(60);
    EXPECT_EQ(model->pauseText(), "Paused until " + formats.shortTime(clock.now() + 3600));
    model->pauseUntilTomorrowMorning();
    EXPECT_EQ(model->pauseText(), "Paused until " + formats.weekdayAndTime(*model->engine().pausedUntil));
    model->pause(std::nullopt);
    EXPECT_EQ(model->pauseText(), "Paused until you resume");
    model->setFocusPaused(true);
    EXPECT_EQ(model->pauseText(), "Paused by Do Not Disturb"); // the Focus here is Do Not Disturb
}

// With goal 2, one break leaves the streak at 0; lowering the goal to 1 makes today count, giving
// 1. Past midnight, breaks reset to 0 but the streak stays 1 from Monday.
TEST_F(ModelSnapshot, TodaysCountsAndStreakFollowEventsGoalAndMidnight)
{
    make();
    model->updateSettings([](auto &s) { s.dailyGoal = 2; });
    model->stoodUp();
    EXPECT_EQ(storedSnapshot()->breaks, 1);
    EXPECT_EQ(model->streak(), 0);
    model->updateSettings([](auto &s) { s.dailyGoal = 1; });
    EXPECT_EQ(model->streak(), 1);
    EXPECT_EQ(storedSnapshot()->streak, 1);

    clock.set(tamble::Date(mondayTenAm + 14 * 3600 - 1)); // 23:59:59
    model->tick();
    EXPECT_EQ(storedSnapshot()->breaks, 1);
    clock.advance(1); // Tuesday
    model->tick();
    EXPECT_EQ(storedSnapshot()->breaks, 0);
    EXPECT_EQ(storedSnapshot()->streak, 1) << "yesterday reached the goal";
}

// Asleep screens stop the tick before it clears the pause. The stored status still leaves paused
// once the 30 minutes have run out, with no engine change.
TEST_F(ModelSnapshot, APauseThatRunsOutWhileAwayChangesTheStatusWithoutAnEngineChange)
{
    make();
    model->pause(30);
    ASSERT_EQ(storedSnapshot()->status, tamble::WidgetSnapshot::Status::paused);
    session->screensSleep(); // the tick now stops before it would clear the pause
    runFor(30 * 60 - 1);
    EXPECT_EQ(storedSnapshot()->status, tamble::WidgetSnapshot::Status::paused);
    runFor(1);
    EXPECT_NE(storedSnapshot()->status, tamble::WidgetSnapshot::Status::paused);
}

// With goal 0 the streak is 1, a 7-day summary has 7 days, and the one-day CSV contains ",0,no".
TEST_F(ModelSnapshot, StreakSummaryAndCsvUseTheGoalAsSet)
{
    make();
    model->updateSettings([](auto &s) { s.dailyGoal = 0; });
    EXPECT_EQ(model->streak(), 1);
    EXPECT_EQ(model->summary(7).days, 7);
    EXPECT_NE(model->csv(1).find(",0,no\n"), std::string::npos) << model->csv(1);
}

} // namespace
