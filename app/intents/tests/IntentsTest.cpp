// The actions, the wait for the controller and the texts of the actions.
#include "app/intents/TambleFocusFilter.hpp"
#include "app/intents/TambleShortcuts.hpp"
#include "app/intents/tests/IntentsFixture.hpp"
#include "platform/texts/Texts.hpp"

#include <gtest/gtest.h>

using namespace vorelo;
using namespace vorelo::testing;
using namespace std::chrono_literals;

namespace {

// Each test has a ready controller and a manual sleeper, so actions finish once the sleeps are
// fired.
class Intents : public ::testing::Test {
protected:
    // Default locale, so every expected text is the English one.
    void SetUp() override { setTextLocale(TextLocale{}); }

    // Actions find the controller through ReminderModel::shared and wait with the manual sleeper.
    IntentEnvironment env() { return IntentEnvironment{&ReminderModel::shared, &sleeper}; }

    // Runs an action to its end (the model exists, so no sleep is needed).
    template <typename Intent> IntentResult run(const Intent &intent)
    {
        std::optional<IntentResult> result;
        const auto done = [&](IntentResult r) { result = std::move(r); };
        // An AnyIntent goes through the free perform, a concrete intent through its own perform.
        if constexpr (std::is_same_v<Intent, AnyIntent>)
            perform(intent, env(), done);
        else
            intent.perform(env(), done);
        sleeper.runUntilIdle();
        EXPECT_TRUE(result.has_value());
        // If the action never finished, the EXPECT above fails and cancelled is returned so the
        // test can go on.
        return result.value_or(IntentResult::cancelled());
    }

    ManualSleeper sleeper;
    ModelFixture f;
};

} // namespace

TEST_F(Intents, WaitRunsAtOnceWhenTheControllerExists)
{
    int reads = 0;
    int worked = 0;
    std::optional<IntentResult> result;
    // The controller is there on the first read, so the work runs synchronously with no sleep.
    waitForModel(
        {[&] { ++reads; return f.model.get(); }, &sleeper},
        [&](ReminderModel &) { ++worked; return IntentResult::empty(); },
        [&](IntentResult r) { result = r; });
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(sleeper.sleeps.empty());
    EXPECT_EQ(worked, 1);
    EXPECT_EQ(result, IntentResult::empty());
}

TEST_F(Intents, WaitFindsAControllerThatAppearsAfterOneSecond)
{
    int reads = 0;
    int worked = 0;
    std::optional<IntentResult> result;
    waitForModel(
        {[&]() -> ReminderModel * {
             ++reads;
             return sleeper.elapsed >= 1000ms ? f.model.get() : nullptr;
         },
         &sleeper},
        [&](ReminderModel &) { ++worked; return IntentResult::empty(); },
        [&](IntentResult r) { result = r; });
    sleeper.runUntilIdle();
    // Reads happen at 0 ms and after each 100 ms sleep; after ten sleeps elapsed is 1000 ms, so
    // the eleventh read finds it.
    EXPECT_EQ(reads, 11) << "found on the first read after the tenth sleep";
    EXPECT_EQ(sleeper.sleeps, std::vector<std::chrono::milliseconds>(10, 100ms));
    EXPECT_EQ(worked, 1);
    EXPECT_EQ(result, IntentResult::empty());
}

TEST_F(Intents, WaitGivesUpAfterThirtyReadsAndThirtySleeps)
{
    int reads = 0;
    int worked = 0;
    std::optional<IntentResult> result;
    waitForModel(
        {[&]() -> ReminderModel * { ++reads; return nullptr; }, &sleeper},
        [&](ReminderModel &) { ++worked; return IntentResult::empty(); },
        [&](IntentResult r) { result = r; });
    sleeper.runUntilIdle();
    // Each of the 30 reads is followed by a 100 ms sleep, so about three seconds in all, and after
    // the last sleep it fails without reading again.
    EXPECT_EQ(reads, 30);
    EXPECT_EQ(sleeper.sleeps, std::vector<std::chrono::milliseconds>(30, 100ms));
    EXPECT_EQ(worked, 0);
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, IntentResult::failure(TambleIntentError::notRunning));
    EXPECT_EQ(localizedMessage(*result->error), "Vorelo isn't running. Open it from your applications menu and try again.");
}

TEST_F(Intents, CancelledWaitEndsWithoutTouchingTheController)
{
    std::optional<IntentResult> result;
    f.model.reset();
    perform(ResumeIntent{}, env(), [&](IntentResult r) { result = r; });
    // The first sleep completes normally; the controller then appears during the second.
    sleeper.fireNext();
    ModelFixture later; // appears, but the run is cancelled during its sleep
    later.model->pause(std::nullopt);
    // The second sleep ends unfinished, which cancels the run: the controller that appeared is not
    // resumed and no further sleep is scheduled.
    sleeper.fireNext(false);
    EXPECT_EQ(result, IntentResult::cancelled());
    EXPECT_TRUE(later.model->engine().pausedIndefinitely);
    EXPECT_TRUE(sleeper.pending.empty());
}

TEST_F(Intents, StartBreakOpensTheGuidedBreak)
{
    EXPECT_EQ(run(StartBreakIntent{}), IntentResult::empty());
    EXPECT_EQ(f.windows->count("showBreak"), 1);
}

TEST_F(Intents, StartEyeBreakShowsTwentySecondsAndReportsItsOutcomeLater)
{
    // The action returns as soon as the panel is shown, for 20 seconds; the eye break counts only
    // when the panel later reports it completed.
    EXPECT_EQ(run(StartEyeBreakIntent{}), IntentResult::empty());
    ASSERT_EQ(f.windows->log.filter("showEyeBreak"), QStringList{"showEyeBreak:20"});
    EXPECT_EQ(f.eyeBreaksToday(), 0) << "the action does not wait for the panel";
    f.windows->eyeDone(true);
    EXPECT_EQ(f.eyeBreaksToday(), 1);
}

TEST_F(Intents, StartEyeBreakDuringAGuidedBreakShowsNothingAndStillSucceeds)
{
    f.model->startBreak();
    // During a guided break no eye-break panel appears, yet the action still reports success.
    EXPECT_EQ(run(StartEyeBreakIntent{}), IntentResult::empty());
    EXPECT_EQ(f.windows->count("showEyeBreak"), 0);
    EXPECT_EQ(f.eyeBreaksToday(), 0);
}

TEST_F(Intents, EyeBreakEndingAfterTheControllerIsGoneDoesNothing)
{
    run(StartEyeBreakIntent{});
    // Keeps a copy of the panel's completion callback so it can be called after the controller is
    // destroyed.
    auto done = f.windows->eyeDone;
    f.model.reset();
    done(true); // must not reach the destroyed controller
    SUCCEED();
}

TEST_F(Intents, LogAStandUpAnswersWithTodaysBreaksAndTheStoredGoal)
{
    f.model->stoodUp();
    f.model->stoodUp();
    // Two stand-ups logged before plus the action's own give 3, against the stored goal of 8.
    EXPECT_EQ(run(LogTambleIntent{}), IntentResult::withDialog("Logged. 3 of 8 today."));
    EXPECT_EQ(f.breaksToday(), 3);

    f.model->updateSettings([](tamble::ReminderSettings &s) { s.dailyGoal = 0; });
    EXPECT_EQ(run(LogTambleIntent{}).dialog, "Logged. 4 of 0 today.") << "a goal of 0 is not raised to 1";

    setTextLocale(TextLocale{QStringLiteral("es"), QStringLiteral("ES")});
    // The same answer under the Spanish locale, with the count now 5.
    EXPECT_EQ(run(LogTambleIntent{}).dialog, "Anotado. 5 de 0 hoy.");
}

TEST_F(Intents, PauseLengthsReachTheirControllerOperation)
{
    const tamble::Date now = f.clock.now();
    // 1710324000 is 72000 seconds, 20 hours, after the fixture's 10:00 start, giving 06:00 the
    // next morning.
    const tamble::Date tomorrowSix = tamble::Date::fromUnix(1710324000); // 2024-03-13 06:00 New York
    struct Case {
        PauseLength length;
        std::optional<tamble::Date> until;
        bool indefinitely;
    };
    const Case cases[] = {
        {PauseLength::thirtyMinutes, now + 30 * 60, false},
        {PauseLength::oneHour, now + 60 * 60, false},
        {PauseLength::twoHours, now + 120 * 60, false},
        {PauseLength::untilTomorrow, tomorrowSix, false},
        {PauseLength::untilResumed, std::nullopt, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(pauselength::rawValue(c.length).toStdString());
        // Each case starts unpaused so the previous case's pause does not carry over.
        f.model->resume();
        EXPECT_EQ(run(PauseIntent{c.length}), IntentResult::empty());
        EXPECT_EQ(f.model->engine().pausedUntil, c.until);
        EXPECT_EQ(f.model->engine().pausedIndefinitely, c.indefinitely);
    }
}

TEST_F(Intents, PauseFromTheShortcutListPausesForAnHour)
{
    // The third shortcut is the pause action, built with the default length of one hour.
    const auto &pause = TambleShortcuts::appShortcuts().at(2).intent;
    ASSERT_TRUE(std::holds_alternative<PauseIntent>(pause));
    run(pause);
    EXPECT_EQ(f.model->engine().pausedUntil, f.clock.now() + 3600);
}

TEST_F(Intents, ResumeEndsAPause)
{
    f.model->pause(std::nullopt);
    EXPECT_EQ(run(ResumeIntent{}), IntentResult::empty());
    EXPECT_FALSE(f.model->isPaused());
}

// Done in memory but not saved: the answer says so, with the reason.
TEST_F(Intents, AChangeThatCouldNotBeSavedIsNotReportedAsDone)
{
    const QString why = QStringLiteral("Cannot write defaults.json: Read-only file system");
    f.standard.setFailing(why);
    const std::pair<const char *, AnyIntent> cases[] = {
        {"log a stand-up", LogTambleIntent{}},
        {"pause", PauseIntent{PauseLength::twoHours}},
        {"resume", ResumeIntent{}},
        {"start a break", StartBreakIntent{}},
    };
    for (const auto &[what, intent] : cases) {
        SCOPED_TRACE(what);
        const IntentResult result = run(intent);
        // The in-memory change is made, but the result carries notSaved with the write error
        // instead of empty.
        EXPECT_EQ(result, IntentResult::notSaved(why));
        EXPECT_EQ(localizedMessage(*result.error, result.reason), "Done, but Vorelo could not save it: " + why);
    }
    // The stand-up and break happened in memory despite the failed save.
    EXPECT_EQ(f.breaksToday(), 1) << "the stand-up holds in memory";
    EXPECT_EQ(f.windows->count("showBreak"), 1);
    // Nothing to save: the eye break and the Focus filter still succeed.
    EXPECT_EQ(run(StartEyeBreakIntent{}), IntentResult::empty());
    EXPECT_EQ(run(TambleFocusFilter{true}), IntentResult::empty());

    // Once writes succeed again, the same action reports plain success.
    f.standard.setFailing(std::nullopt);
    EXPECT_EQ(run(ResumeIntent{}), IntentResult::empty());
}

TEST_F(Intents, FocusFilterAlwaysCallsTheController)
{
    EXPECT_EQ(run(TambleFocusFilter{true}), IntentResult::empty());
    EXPECT_TRUE(f.model->engine().focusPaused);

    const int refreshes = f.windows->count("closePrompt");
    // A false choice still reaches the controller, which refreshes its prompt.
    EXPECT_EQ(run(TambleFocusFilter{false}), IntentResult::empty());
    EXPECT_FALSE(f.model->engine().focusPaused);
    EXPECT_GT(f.windows->count("closePrompt"), refreshes) << "false is passed on, not skipped";
}

TEST(IntentTexts, PauseLengthRawValuesAndNames)
{
    setTextLocale(TextLocale{});
    const std::pair<PauseLength, const char *> names[] = {
        {PauseLength::thirtyMinutes, "30 minutes"},   {PauseLength::oneHour, "1 hour"},
        {PauseLength::twoHours, "2 hours"},           {PauseLength::untilTomorrow, "Until tomorrow morning"},
        {PauseLength::untilResumed, "Until I resume"},
    };
    for (const auto &[length, name] : names) {
        // Raw values round-trip; the bad list shows matching is case-sensitive and does not trim
        // spaces.
        EXPECT_EQ(pauselength::fromRawValue(pauselength::rawValue(length)), length);
        EXPECT_EQ(pauselength::caseDisplayName(length), QString::fromUtf8(name));
    }
    for (const char *bad : {"OneHour", "onehour", "", " oneHour", "oneHour "})
        EXPECT_EQ(pauselength::fromRawValue(QString::fromUtf8(bad)), std::nullopt) << bad;
    EXPECT_EQ(pauselength::typeDisplayName(), "Pause Length");
    // A PauseIntent built without a length uses one hour.
    EXPECT_EQ(PauseIntent{}.length, PauseLength::oneHour);
    EXPECT_EQ(PauseIntent{PauseLength::twoHours}.parameterSummary(), "Pause Vorelo 2 hours");
    EXPECT_EQ(PauseIntent::lengthTitle(), "For");
}

TEST(IntentTexts, FocusFilterTexts)
{
    setTextLocale(TextLocale{});
    EXPECT_EQ(TambleFocusFilter{}.pauseReminders, false);
    EXPECT_EQ(TambleFocusFilter{true}.displayRepresentation(), "Reminders paused");
    EXPECT_EQ(TambleFocusFilter{false}.displayRepresentation(), "Reminders on");
    EXPECT_EQ(TambleFocusFilter::title(), "Vorelo reminders");
    // The Focus that runs the filter is the desktop's Do Not Disturb, and the texts say so.
    EXPECT_EQ(TambleFocusFilter::pauseRemindersTitle(), "Pause reminders during Do Not Disturb");
    EXPECT_EQ(TambleFocusFilter::description(), "Pause stand-up reminders and eye breaks while Do Not Disturb is on.");
}

TEST(IntentTexts, ShortcutsInOrderWithPhrasesTitlesAndSymbols)
{
    setTextLocale(TextLocale{});
    struct Expected {
        QString title;
        QStringList phrases;
        const char *shortTitle;
        const char *symbol;
    };
    const Expected expected[] = {
        {"Start a 1-Minute Break", {"Start a break in Vorelo", "Take a Vorelo break"}, "Start a Break", "figure.stand"},
        {"Log a Stand-Up", {"Log a stand-up in Vorelo", "I stood up in Vorelo"}, "Log a Stand-Up", "checkmark.circle"},
        {"Pause Vorelo", {"Pause Vorelo"}, "Pause", "pause.circle"},
        {"Resume Vorelo", {"Resume Vorelo"}, "Resume", "play.circle"},
        {"Start an Eye Break", {"Start an eye break in Vorelo"}, "Eye Break", "eye"},
    };
    const auto &shortcuts = TambleShortcuts::appShortcuts();
    // The shortcut list has exactly these five entries, in this order.
    ASSERT_EQ(shortcuts.size(), std::size(expected));
    for (size_t i = 0; i < shortcuts.size(); ++i) {
        const auto &s = shortcuts[i];
        // The shortcut's intent is a variant, so its title is read from whichever intent it holds.
        const QString title = std::visit([](const auto &intent) { return intent.title(); }, s.intent);
        EXPECT_EQ(title, expected[i].title);
        EXPECT_EQ(s.phrases(QStringLiteral("Vorelo")), expected[i].phrases);
        EXPECT_EQ(s.shortTitle(), expected[i].shortTitle);
        EXPECT_STREQ(s.systemImageName, expected[i].symbol);
    }
}
