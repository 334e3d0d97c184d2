// The one-second tick and the delivery of reminders.
#include "app/controller/tests/model/ModelFixture.hpp"
#include "platform/texts/Texts.hpp"

using namespace vorelo;
using namespace vorelo::testing;

namespace {

// Adds nothing to ModelFixture. Every test here builds the model with make() after changing any
// fixture inputs, then drives it through the fixture's fakes and the clock.
class ModelTick : public ModelFixture {};

// Covers a reminder that comes due while busy->reason is set. The reminder is held rather than
// posted, and the reason stays until the first tick after it clears. That tick drops the reason,
// posts the reminder and counts it once.
TEST_F(ModelTick, AHeldReminderKeepsItsReasonUntilTheTickThatDeliversIt)
{
    make();
    // Nothing is due in these 100 ticks, so busy->questions stays at 0.
    runFor(100);
    EXPECT_EQ(busy->questions, 0) << "nothing due, nothing asked";

    busy->reason = QStringLiteral("Your camera is on");
    // This tick finds a reason set, so the model holds the reminder. It posts nothing and keeps
    // the reason that was given.
    tickAtNextDue();
    EXPECT_TRUE(model->engine().isHeld);
    EXPECT_EQ(model->holdReason(), QStringLiteral("Your camera is on"));
    EXPECT_TRUE(notifications->added.isEmpty());
    // Three more ticks with the same reason leave the hold and its text unchanged.
    runFor(3);
    EXPECT_EQ(model->holdReason(), QStringLiteral("Your camera is on"));

    busy->reason.reset();
    // Stays empty unless holdReasonChanged fires. When it fires, it records how many notifications
    // had been added at that moment, so a 0 shows the reason was cleared before the post.
    std::optional<int> postedWhenCleared;
    QObject::connect(model.get(), &ReminderModel::holdReasonChanged,
                     [&] { postedWhenCleared = int(notifications->added.size()); });
    // On the first tick after the reason goes, the hold ends, one notification is posted, and
    // today's reminder count becomes 1.
    runFor(1);
    EXPECT_EQ(postedWhenCleared, 0) << "cleared before the reminder is shown";
    EXPECT_FALSE(model->holdReason());
    ASSERT_EQ(notifications->added.size(), 1);
    EXPECT_EQ(today().reminders, 1);
}

// Checks what happens when a reminder is left unanswered until the next one is due. Two
// statsChanged events follow, first a skip and then a new reminder, and each is saved as soon as
// it happens.
TEST_F(ModelTick, AnIgnoredPromptCountsSkippedThenReminderEachSaved)
{
    make();
    // Posts the first reminder and leaves it unanswered.
    tickAtNextDue();
    QList<std::pair<qint64, qint64>> seen; // (skipped, reminders) at each recorded event
    QObject::connect(model.get(), &ReminderModel::statsChanged, [&] {
        const auto d = today();
        seen.append({d.skipped, d.reminders});
    });
    // Writes are counted from here, so only the saves made by the second due tick are checked.
    const int writesBefore = standard.writes;
    tickAtNextDue();
    ASSERT_GE(seen.size(), 2);
    // Worked case: the unanswered first reminder becomes (1 skipped, 1 reminder), then the new one
    // raises the count to (1, 2).
    EXPECT_EQ(seen[0], std::make_pair(qint64(1), qint64(1)));
    EXPECT_EQ(seen[1], std::make_pair(qint64(1), qint64(2)));
    EXPECT_EQ(standard.writes - writesBefore, 2) << "each event saves at once";
    // Every post is preceded by removeAll, so the unanswered reminder is withdrawn before the next
    // one is added.
    EXPECT_EQ(notifications->log, (QStringList{"removeAll", "add:stand", "removeAll", "add:stand"}));
}

// Checks the title, body, category and sound of a stand or sit notification. The minutes in the
// texts follow the settings.
TEST_F(ModelTick, ANotificationCarriesTheReminderTexts)
{
    make();
    tickAtNextDue();
    ASSERT_EQ(notifications->added.size(), 1);
    const auto &n = notifications->added[0];
    // The identifier stays "tamble" while the category changes between "stand" and "sit" below.
    EXPECT_EQ(n.identifier, "tamble");
    EXPECT_EQ(n.categoryIdentifier, "stand");
    EXPECT_EQ(n.title, QString::fromUtf8("Time to stand up \U0001F9CD"));
    EXPECT_EQ(n.body, "You've been sitting for 45 minutes. Stand, stretch, walk for a minute.");
    EXPECT_TRUE(n.defaultSound);

    // With desk mode on, 30 sitting minutes and 20 standing minutes, the stand body quotes 30 and
    // 20, and the sit body quotes 20.
    model->updateSettings([](auto &s) {
        s.deskMode = true;
        s.sitMinutes = 30;
        s.standMinutes = 20;
    });
    model->promptStand(false);
    EXPECT_EQ(notifications->added.last().title, QString::fromUtf8("Time to stand \U0001F9CD"));
    EXPECT_EQ(notifications->added.last().body, "You've been sitting for 30 minutes. Time to stand for 20.");
    model->promptSit();
    EXPECT_EQ(notifications->added.last().categoryIdentifier, "sit");
    EXPECT_EQ(notifications->added.last().title, QString::fromUtf8("Time to sit \U0001FA91"));
    EXPECT_EQ(notifications->added.last().body, "You've been standing for 20 minutes. Time to sit for a while.");
}

// With escalate on and escalateAfter at 0, the first reminder covers the screens with an overlay
// instead of posting. It is still counted as a reminder.
TEST_F(ModelTick, AnEscalatedReminderCoversTheScreensInsteadOfNotifying)
{
    make();
    model->updateSettings([](auto &s) {
        s.escalate = true;
        s.escalateAfter = 0;
    });
    // Notifications are allowed, so the overlay comes from escalation and not from a blocked
    // route.
    ASSERT_TRUE(model->notificationsAllowed());
    tickAtNextDue();
    ASSERT_TRUE(windows->overlay);
    EXPECT_EQ(windows->overlay->message, "You've been sitting for 45 minutes. Stand, stretch, walk for a minute.");
    EXPECT_TRUE(notifications->added.isEmpty());
    EXPECT_EQ(today().reminders, 1);

    // Skip (or Escape) snoozes ten minutes and counts a skipped reminder.
    const tamble::Date skippedAt = clock.now();
    windows->overlay->onSkip();
    EXPECT_EQ(today().skipped, 1);
    // 600 s is the ten-minute snooze, measured from the moment Skip was pressed.
    EXPECT_EQ(model->engine().nextDue, skippedAt + 600);
}

// When notifications are denied before make(), reminders open the prompt panel. The panel's title
// has no emoji, and its buttons match the notification actions.
TEST_F(ModelTick, WithoutNotificationsTheRemindersUseThePromptPanel)
{
    notificationsStatus = NotificationAuthorization::denied;
    make();
    ASSERT_FALSE(model->notificationsAllowed());
    tickAtNextDue();
    ASSERT_TRUE(windows->prompt);
    EXPECT_EQ(windows->prompt->title, "Time to stand up");
    EXPECT_EQ(windows->prompt->titles(), (QStringList{"1-min break", "I stood up", "Snooze"}));
    EXPECT_TRUE(notifications->added.isEmpty());
    windows->press("I stood up");
    EXPECT_EQ(today().breaks, 1);

    model->updateSettings([](auto &s) { s.deskMode = true; });
    model->promptSit();
    ASSERT_TRUE(windows->prompt);
    EXPECT_EQ(windows->prompt->title, "Time to sit");
    // A sit prompt offers no break, only the sitting answer and Snooze.
    EXPECT_EQ(windows->prompt->titles(), (QStringList{"I'm sitting", "Snooze"}));
    const tamble::Date snoozedAt = clock.now();
    windows->press("Snooze");
    EXPECT_EQ(today().skipped, 1);
    // Snooze in the panel counts a skip and moves nextDue 600 s past the press.
    EXPECT_EQ(model->engine().nextDue, snoozedAt + 600);
}

// The desktop's route changes while Vorelo runs: a reminder the desktop took away unanswered (or
// never showed) comes up in the prompt panel, and the next one takes whichever route holds then.
TEST_F(ModelTick, TheRouteFollowsTheDesktopAndNoReminderIsLost)
{
    // Posts one stand reminder through notifications, which the engine then waits on.
    make();
    tickAtNextDue();
    ASSERT_EQ(notifications->added.size(), 1);
    const NotificationRequest reminder = notifications->added.last();

    notifications->status = NotificationAuthorization::denied; // our notifications turned off
    // The desktop hands the reminder back while the status now reads denied.
    emit notifications->undelivered(reminder);
    ASSERT_TRUE(windows->prompt);
    EXPECT_EQ(windows->prompt->title, "Time to stand up");
    EXPECT_EQ(windows->prompt->message, reminder.body);
    EXPECT_FALSE(model->notificationsAllowed()) << "the route is read again";
    windows->press("I stood up");
    EXPECT_EQ(today().breaks, 1);
    // The route now reads denied, so the next due reminder opens the panel and the added count
    // stays at 1.
    tickAtNextDue();
    EXPECT_EQ(notifications->added.size(), 1) << "the next reminder takes the panel";
    windows->press("I stood up");

    notifications->status = NotificationAuthorization::authorized; // turned on again
    // Emitting authorizationChanged makes the model read the route again. The next reminder is
    // posted and added grows to 2.
    emit notifications->authorizationChanged();
    EXPECT_TRUE(model->notificationsAllowed());
    tickAtNextDue();
    EXPECT_EQ(notifications->added.size(), 2);

    // A handed-back request, together with the panel title and buttons it should produce.
    struct Case {
        NotificationRequest request;
        QString title;
        QStringList buttons;
    };
    // The stand request still comes back because the reminder posted before this loop is
    // unanswered. The save-problem notice shows its own title with a single OK.
    const Case cases[] = {
        {{"tamble", "Time to stand 🧍", "stand body", "stand", true}, "Time to stand up", {"1-min break", "I stood up", "Snooze"}},
        {{ReminderModel::saveProblemIdentifier, "Vorelo cannot save your changes", "The disk is full.", "notice", false},
         "Vorelo cannot save your changes", {"OK"}},
    };
    for (const Case &c : cases) {
        // The prompt is cleared first so each ASSERT sees a panel opened by this case alone.
        windows->prompt.reset();
        emit notifications->undelivered(c.request);
        ASSERT_TRUE(windows->prompt) << c.request.title.toStdString();
        EXPECT_EQ(windows->prompt->title, c.title);
        EXPECT_EQ(windows->prompt->message, c.request.body);
        EXPECT_EQ(windows->prompt->titles(), c.buttons);
    }
}

// A reminder handed back by a new route (the server went, the desktop's switch turned off) is
// shown only while the engine still waits for an answer to it; what ended it withdrew it too.
TEST_F(ModelTick, AReminderNoLongerDueIsNotBroughtBackByANewRoute)
{
    // Each act ends or stops the shown reminder in some way. withdraws says whether that act also
    // removes the notification; only turning reminders off leaves it up.
    const struct {
        const char *name;
        std::function<void()> act;
        bool withdraws;
    } cases[] = {
        {"paused for an hour", [this] { model->pause(60); }, true},
        {"paused until resumed", [this] { model->pause(std::nullopt); }, true},
        {"paused until tomorrow", [this] { model->pauseUntilTomorrowMorning(); }, true},
        {"paused by a Focus", [this] { model->setFocusPaused(true); }, true},
        {"an idle break", [this] { awayFromTheKeyboard(5 * 60); }, true},
        {"back from a locked screen", [this] { session->lock(); clock.advance(600); session->unlock(); }, true},
        {"a guided break taken", [this] { model->startBreak(); clock.advance(60); windows->endBreak(true, 60); }, true},
        {"reminders turned off", [this] { model->setEnabled(false); }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Stored values are cleared before make(), so each case starts from empty storage.
        standard.values.clear();
        make();
        tickAtNextDue();
        ASSERT_EQ(notifications->added.size(), 1);
        const NotificationRequest reminder = notifications->added.last();
        // removals is sampled before the act, so only removals caused by the act are counted.
        const int removals = notifications->removals;
        c.act();
        EXPECT_EQ(notifications->removals > removals, c.withdraws) << "the shown reminder is withdrawn";

        // Stats and engine state are copied so the hand-back can be shown to change neither.
        const auto stats = model->stats();
        const auto engine = model->engine();
        windows->log.clear();
        notifications->status = NotificationAuthorization::denied;
        emit notifications->undelivered(reminder);
        // The panel is checked directly and through the log, so a panel opened and then closed is
        // also caught.
        EXPECT_FALSE(windows->prompt);
        EXPECT_FALSE(windows->log.contains("showPrompt"));
        EXPECT_EQ(model->stats(), stats);
        EXPECT_EQ(model->engine(), engine);
        // The status is re-read even when nothing is shown.
        EXPECT_FALSE(model->notificationsAllowed()) << "the route is still read again";
    }
}

// What the engine still waits for comes back, whatever was posted meanwhile.
TEST_F(ModelTick, AReminderStillDueComesBackInThePanel)
{
    // Each show leaves a posted reminder that the engine still waits for. Handing it back must
    // open a panel with that title.
    const struct {
        const char *name;
        std::function<void()> show;
        QString title;
    } cases[] = {
        {"an unanswered stand reminder", [this] { tickAtNextDue(); }, "Time to stand up"},
        {"the test reminder", [this] { model->promptStand(false); }, "Time to stand up"},
        {"a sit reminder while standing",
         [this] {
             // In desk mode, after stoodUp, the next due reminder is a sit reminder.
             model->updateSettings([](auto &s) { s.deskMode = true; });
             model->stoodUp();
             tickAtNextDue();
         },
         "Time to sit"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        standard.values.clear();
        make();
        c.show();
        ASSERT_FALSE(notifications->added.isEmpty());
        // The last posted request is handed back whatever was added before it.
        emit notifications->undelivered(notifications->added.last());
        ASSERT_TRUE(windows->prompt);
        EXPECT_EQ(windows->prompt->title, c.title);
    }

    // Snoozed, a sit reminder is no longer awaited either; nor a stand reminder once stood up.
    standard.values.clear();
    make();
    model->updateSettings([](auto &s) { s.deskMode = true; });
    model->stoodUp();
    tickAtNextDue();
    const NotificationRequest sit = notifications->added.last();
    // satDown answers the sit reminder, so handing it back opens nothing.
    model->satDown();
    windows->prompt.reset();
    emit notifications->undelivered(sit);
    EXPECT_FALSE(windows->prompt);
    tickAtNextDue();
    const NotificationRequest stand = notifications->added.last();
    ASSERT_EQ(stand.categoryIdentifier, "stand");
    // snooze(10) ends the stand reminder too, and it stays away when handed back.
    model->snooze(10);
    emit notifications->undelivered(stand);
    EXPECT_FALSE(windows->prompt);
}

// A guided break is what a reminder asks for: one that comes due during it is neither posted nor
// escalated over it, and waits for its end. How the break ended decides what comes next.
TEST_F(ModelTick, AReminderDueDuringAGuidedBreakWaitsForItsEnd)
{
    // breaks and guided are today's expected counts after the break ends.
    const struct {
        const char *name;
        std::function<void()> end;
        qint64 breaks, guided;
        bool answered; // the break answered the reminder: the next is a whole interval away
    } cases[] = {
        {"completed", [this] { windows->endBreak(true, 60); }, 1, 1, true},
        {"ended after 30 s", [this] { windows->endBreak(false, 30); }, 1, 0, true},
        {"ended after 10 s", [this] { windows->endBreak(false, 10); }, 0, 0, false},
        {"closed with its close button", [this] { windows->closeBreakPanel(); }, 0, 0, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        standard.values.clear();
        make();
        model->updateSettings([](auto &s) {
            s.escalate = true;
            s.escalateAfter = 0; // every reminder covers the screens
            s.eyeBreaks = true;
        });
        // The eye break is due before the stand reminder. Starting the guided break 10 s before
        // eyeDue puts both due times inside the break.
        const tamble::Date due = *model->engine().nextDue;
        const tamble::Date eyeDue = *model->engine().nextEyeDue;
        ASSERT_LT(eyeDue, due);
        clock.set(eyeDue - 10);
        model->startBreak();
        // The run continues 60 s past the stand reminder's due time, so the reminder is due while
        // the break is still open.
        runFor(int(due - clock.now()) + 60);
        EXPECT_TRUE(windows->breakRoutine) << "the guided break is still up";
        EXPECT_FALSE(windows->overlay);
        EXPECT_TRUE(notifications->added.isEmpty());
        EXPECT_TRUE(windows->log.contains("eyeRefused")) << "an eye break is still dropped";
        EXPECT_TRUE(model->engine().isHeld);
        EXPECT_EQ(today().reminders, 0);

        const tamble::Date endedAt = clock.now();
        c.end();
        // One tick after the end lets a held reminder be delivered.
        runFor(1);
        EXPECT_EQ(today().breaks, c.breaks);
        EXPECT_EQ(today().guidedBreaks, c.guided);
        EXPECT_EQ(today().skipped, 0);
        EXPECT_EQ(today().eyeBreaks + today().eyeSkipped, 0);
        // An answered reminder restarts the 45-minute interval from the end of the break, so the
        // overlay waits for that next due time. Otherwise the held reminder covers the screens on
        // this tick.
        if (c.answered) {
            EXPECT_FALSE(windows->overlay);
            EXPECT_EQ(model->engine().nextDue, endedAt + 45 * 60);
            tickAtNextDue();
        }
        EXPECT_TRUE(windows->overlay) << "then the reminder as usual";
        EXPECT_EQ(today().reminders, 1);
        EXPECT_FALSE(model->engine().isHeld);
    }
}

// promptStand(false) posts the test notification and promptStand(true) shows the overlay preview.
// Neither changes the engine or the statistics.
TEST_F(ModelTick, TheTestReminderAndThePreviewCountNothing)
{
    make();
    const auto engine = model->engine();
    const auto stats = model->stats();
    model->promptStand(false);
    model->promptStand(true);
    EXPECT_EQ(notifications->added.size(), 1);
    EXPECT_TRUE(windows->overlay);
    EXPECT_EQ(model->engine(), engine);
    EXPECT_EQ(model->stats(), stats);
}

TEST_F(ModelTick, ADeskModeSitPromptCountsNoReminder)
{
    make();
    model->updateSettings([](auto &s) {
        s.deskMode = true;
        // Sets the standing interval, which is what brings the sit prompt due after stoodUp.
        s.standMinutes = 15;
    });
    model->stoodUp();
    const auto before = today();
    tickAtNextDue();
    EXPECT_EQ(notifications->added.last().categoryIdentifier, "sit");
    EXPECT_EQ(today().reminders, before.reminders);
    EXPECT_EQ(today().skipped, before.skipped);
}

// Standing seconds are added to today's stats on every tick but reach storage only at the next
// periodic save.
TEST_F(ModelTick, StandingTimeIsCountedAtOnceAndSavedWithTheNextSave)
{
    make();
    model->updateSettings([](auto &s) { s.deskMode = true; });
    model->stoodUp();
    // The snapshot is taken after stoodUp, so any save made by stoodUp is already in it.
    const QByteArray stored = *standard.data(ReminderModel::statsKey);
    runFor(10);
    EXPECT_DOUBLE_EQ(today().standingSeconds, 10);
    EXPECT_EQ(*standard.data(ReminderModel::statsKey), stored);
    // 10 plus (ticksPerSave - 10) makes ticksPerSave ticks since stoodUp, which reaches a periodic
    // save. The stored value then equals the one in memory.
    runFor(ReminderModel::ticksPerSave - 10);
    EXPECT_DOUBLE_EQ(tamble::Stats::fromJson(standard.data(ReminderModel::statsKey)->toStdString())->day(clock.now(), calendar).standingSeconds,
                     today().standingSeconds);
}

TEST_F(ModelTick, AnIdleBreakCountsABreakAndClosesWhatWasOpen)
{
    make();
    // Idle reads 5 minutes for two ticks. Once input resumes, the next tick counts one break and
    // closes the overlays, the prompt and the eye panel, in that order.
    idle->seconds = 5 * 60;
    runFor(2);
    idle->seconds = 0;
    windows->log.clear();
    runFor(1);
    EXPECT_EQ(today().breaks, 1);
    EXPECT_EQ(windows->log, (QStringList{"closeOverlays", "closePrompt", "closeEyePanel"}));
}

TEST_F(ModelTick, IdleTimeIsReadOnlyOnceItCouldHaveReachedTheThreshold)
{
    make();
    idle->seconds = 40;
    runFor(1);
    // The first tick reads 40 s of idle time.
    EXPECT_EQ(idle->queries, 1);
    // Read at 40 s of a 5-minute threshold: nothing can change for 260 s.
    runFor(5 * 60 - 40 - 1);
    EXPECT_EQ(idle->queries, 1);
    runFor(1);
    EXPECT_EQ(idle->queries, 2);
}

TEST_F(ModelTick, AnEyeBreakPromptOpensTheEyePanelAndItsOutcomeIsCounted)
{
    make();
    model->updateSettings([](auto &s) { s.eyeBreaks = true; });
    // Setting the clock to nextEyeDue and ticking once opens the eye panel. The panel is opened
    // with 20, and the fake records it as "showEyeBreak:20".
    clock.set(*model->engine().nextEyeDue);
    model->tick();
    EXPECT_TRUE(windows->log.contains("showEyeBreak:20"));
    ASSERT_TRUE(windows->eyeDone);
    clock.advance(20);
    const tamble::Date at = clock.now();
    windows->eyeDone(false);
    EXPECT_EQ(today().eyeSkipped, 1);
    // 20 * 60 = 1200 s, measured from when eyeDone was called.
    EXPECT_EQ(model->engine().nextEyeDue, at + 20 * 60) << "the next one a full interval ahead";
}

TEST_F(ModelTick, PeriodicSaveEveryThirtyTicksWritesOnlyWhatChanged)
{
    // Nothing stored: absent statistics are empty ones, so an idle start has nothing to write.
    make();
    const int writes = standard.writes;
    runFor(ReminderModel::ticksPerSave - 1);
    // The unsaved-tick counter climbs with each tick and goes back to 0 on the ticksPerSave-th
    // tick.
    EXPECT_EQ(model->unsavedTicks(), ReminderModel::ticksPerSave - 1);
    runFor(1);
    EXPECT_EQ(model->unsavedTicks(), 0);
    EXPECT_EQ(standard.writes, writes) << "nothing was counted, so nothing is written";
    EXPECT_FALSE(standard.value(ReminderModel::statsKey));

    // Standing time is counted: the next periodic save writes it, and only that one.
    model->updateSettings([](auto &s) { s.deskMode = true; });
    model->stoodUp();
    // Writes are counted from after stoodUp, so only the periodic save is measured.
    const int afterStanding = standard.writes;
    runFor(ReminderModel::ticksPerSave);
    EXPECT_EQ(standard.writes, afterStanding + 1);
    // Nothing has changed since the periodic save, so saveStats writes nothing more.
    model->saveStats();
    EXPECT_EQ(standard.writes, afterStanding + 1);
}

} // namespace
