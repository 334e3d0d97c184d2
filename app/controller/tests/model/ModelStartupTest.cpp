// Start-up, the weak process-wide reference, observation and system events.
#include "app/controller/tests/model/ModelFixture.hpp"
#include "platform/session/termination/QuitOnSignals.hpp"

#include <csignal>

using namespace vorelo;
using namespace vorelo::testing;

namespace {

// Adds a helper for finding the set-aside copies of unreadable values.
class ModelStartup : public ModelFixture {
protected:
    // Collects every stored key beginning with the given key plus ".damaged-".
    QStringList damagedKeys(const char *key) const
    {
        QStringList keys;
        for (auto it = standard.values.cbegin(); it != standard.values.cend(); ++it)
            if (it.key().startsWith(QLatin1String(key) + QLatin1String(".damaged-")))
                keys << it.key();
        return keys;
    }
};

// shared() is null before a model exists, points at it while it lives and is null again after
// reset. A first run also starts from default settings, not onboarded, with no stats and no pause,
// and registers two notification categories.
TEST_F(ModelStartup, FirstRunStartsFromDefaults)
{
    EXPECT_EQ(ReminderModel::shared(), nullptr);
    make();
    EXPECT_EQ(ReminderModel::shared(), model.get());
    EXPECT_EQ(model->chosen(), tamble::ReminderSettings());
    EXPECT_FALSE(model->onboarded());
    EXPECT_TRUE(model->stats().days.empty());
    EXPECT_FALSE(model->isPaused());
    EXPECT_TRUE(storedSnapshot());
    EXPECT_EQ(notifications->categories.size(), 2);
    model.reset();
    EXPECT_EQ(ReminderModel::shared(), nullptr);
}

// creep moves the clock on each reading, yet the first countdown is at most 2700 seconds and more
// than 2699.
TEST_F(ModelStartup, TheFirstCountdownIsTheWholeIntervalNotAMinuteMore)
{
    clock.creep = 0.001; // start-up reads the clock many times; a real one moves between readings
    make();
    ASSERT_TRUE(model->remaining());
    EXPECT_LE(*model->remaining(), 45 * 60);
    EXPECT_GT(*model->remaining(), 45 * 60 - 1);
}

// Stored settings, statistics and pause end are restored, and stored settings alone mark the user
// as onboarded. Of days 0, 120 and 121 days back, the 121-day one is dropped, leaving 2.
TEST_F(ModelStartup, StoredStateIsRestored)
{
    tamble::ReminderSettings settings;
    settings.intervalMinutes = 30;
    standard.set(ReminderModel::settingsKey, QByteArray::fromStdString(settings.toJson()));
    tamble::Stats stats;
    for (int daysAgo : {0, 120, 121})
        stats.record(tamble::Stats::Event::reminder(), tamble::Date(mondayTenAm - daysAgo * 86400.0), calendar);
    standard.set(ReminderModel::statsKey, QByteArray::fromStdString(stats.toJson()));
    standard.set(ReminderModel::pauseUntilKey, tamble::Date(mondayTenAm + 600));
    make();
    EXPECT_EQ(model->chosen(), settings);
    EXPECT_EQ(model->engine().settings, settings);
    EXPECT_TRUE(model->onboarded()) << "settings were stored";
    EXPECT_EQ(model->stats().days.size(), 2) << "pruned to 120 days";
    EXPECT_EQ(model->engine().pausedUntil, tamble::Date(mondayTenAm + 600));
}

// A true indefinite flag wins over any end. An end in the past or exactly now restores no pause,
// and a string where a date belongs is ignored. An end one second ahead is restored. The stored
// keys are left as they were in every case.
TEST_F(ModelStartup, PauseRestoreRules)
{
    const struct {
        std::optional<bool> indefinite;
        std::optional<DefaultsValue> until;
        bool pausedIndefinitely;
        std::optional<double> pausedUntil;
    } cases[] = {
        {true, tamble::Date(mondayTenAm + 600), true, std::nullopt},
        {false, tamble::Date(mondayTenAm - 1), false, std::nullopt},
        {false, tamble::Date(mondayTenAm), false, std::nullopt},
        {std::nullopt, QStringLiteral("tomorrow"), false, std::nullopt},
        {false, tamble::Date(mondayTenAm + 1), false, mondayTenAm + 1},
    };
    for (const auto &c : cases) {
        standard.values.clear();
        if (c.indefinite)
            standard.set(ReminderModel::pauseIndefiniteKey, *c.indefinite);
        if (c.until)
            standard.set(ReminderModel::pauseUntilKey, *c.until);
        // A copy of the store before make, to show that start-up rewrites none of these keys.
        const auto stored = standard.values;
        make();
        EXPECT_EQ(model->engine().pausedIndefinitely, c.pausedIndefinitely);
        EXPECT_EQ(model->engine().pausedUntil, c.pausedUntil ? std::optional(tamble::Date(*c.pausedUntil)) : std::nullopt);
        for (auto it = stored.cbegin(); it != stored.cend(); ++it)
            EXPECT_EQ(standard.value(it.key()), *it) << "the keys stay";
    }
}

// Unreadable settings and stats are each copied once to a ".damaged-" key, and the model falls
// back to defaults. Settings still count as onboarding, and the warning names the stats key. A
// later save replaces the stats key but leaves the copy.
TEST_F(ModelStartup, UnreadableSettingsAndStatsAreKeptBeforeFallingBack)
{
    const QByteArray badSettings("[1, 2]"), badStats("{\"days\": 3}");
    standard.set(ReminderModel::settingsKey, badSettings);
    standard.set(ReminderModel::statsKey, badStats);
    ::testing::internal::CaptureStderr();
    make();
    const std::string log = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(model->chosen(), tamble::ReminderSettings());
    EXPECT_TRUE(model->onboarded()) << "settings were there, readable or not";
    EXPECT_TRUE(model->stats().days.empty());

    const auto settingsAside = damagedKeys(ReminderModel::settingsKey);
    const auto statsAside = damagedKeys(ReminderModel::statsKey);
    ASSERT_EQ(settingsAside.size(), 1);
    ASSERT_EQ(statsAside.size(), 1);
    EXPECT_EQ(standard.data(settingsAside[0]), badSettings);
    EXPECT_EQ(standard.data(statsAside[0]), badStats);
    EXPECT_NE(log.find("stats.v1"), std::string::npos) << log;

    model->stoodUp(); // the next save replaces "stats.v1"; the copy stays
    EXPECT_EQ(standard.data(statsAside[0]), badStats);
}

// The same damage met on the next start makes no new copy and no new warning. New damage, with six
// older copies present, leaves keptDamagedCopies keys: the two oldest are dropped and the new copy
// is among those kept.
TEST_F(ModelStartup, DamagedValuesAreKeptOncePerContentAndOnlyTheNewest)
{
    const QByteArray bad("[1, 2]");
    standard.set(ReminderModel::settingsKey, bad);
    make();
    ASSERT_EQ(damagedKeys(ReminderModel::settingsKey).size(), 1);

    // The next start meets the same damage (no setting changed since): nothing new, no new warning.
    ::testing::internal::CaptureStderr();
    make();
    EXPECT_EQ(::testing::internal::GetCapturedStderr().find("could not be read"), std::string::npos);
    EXPECT_EQ(damagedKeys(ReminderModel::settingsKey).size(), 1);

    // Copies of earlier damage: the newest few stay, the new one among them.
    for (int day = 1; day <= 6; ++day)
        standard.set(QStringLiteral("settings.damaged-2020010%1T000000Z").arg(day), QByteArray::number(day));
    // A different value, so it counts as new damage rather than the one already copied.
    const QByteArray worse("[3]");
    standard.set(ReminderModel::settingsKey, worse);
    make();
    const QStringList kept = damagedKeys(ReminderModel::settingsKey);
    EXPECT_EQ(kept.size(), Defaults::keptDamagedCopies);
    EXPECT_FALSE(kept.contains(QStringLiteral("settings.damaged-20200101T000000Z")));
    EXPECT_FALSE(kept.contains(QStringLiteral("settings.damaged-20200102T000000Z")));
    EXPECT_TRUE(std::any_of(kept.begin(), kept.end(), [&](const QString &k) { return standard.data(k) == worse; }));
}

// A stats value stored as a string instead of data is set aside like unreadable data.
TEST_F(ModelStartup, AValueOfAnotherTypeIsKeptToo)
{
    standard.set(ReminderModel::statsKey, QStringLiteral("{\"days\": {}}"));
    make();
    EXPECT_EQ(damagedKeys(ReminderModel::statsKey).size(), 1);
}

// A tick at the same time emits nothing. Each tick that moves the clock emits nowChanged, and
// countdown ticks emit no engineChanged. The due tick emits it once. An empty settings edit emits
// engineChanged but not chosenChanged, and recording an event emits statsChanged.
TEST_F(ModelStartup, EqualWritesAnnounceNothingTicksOnlyWhatTheyChanged)
{
    make();
    int now = 0, hold = 0, chosen = 0, engine = 0, stats = 0;
    QObject::connect(model.get(), &ReminderModel::nowChanged, [&] { ++now; });
    QObject::connect(model.get(), &ReminderModel::holdReasonChanged, [&] { ++hold; });
    QObject::connect(model.get(), &ReminderModel::chosenChanged, [&] { ++chosen; });
    QObject::connect(model.get(), &ReminderModel::engineChanged, [&] { ++engine; });
    QObject::connect(model.get(), &ReminderModel::statsChanged, [&] { ++stats; });
    model->tick();
    model->tick(); // same time
    EXPECT_EQ(now, 0) << "the clock did not move since start-up";
    EXPECT_EQ(hold, 0);
    runFor(5);
    EXPECT_EQ(now, 5);
    EXPECT_EQ(engine, 0) << "ticks that only counted down changed nothing a view shows";
    clock.set(*model->engine().nextDue);
    model->tick();
    EXPECT_EQ(engine, 1) << "the prompt re-armed the reminder: one announcement";
    model->updateSettings([](auto &) {});
    EXPECT_EQ(engine, 2) << "a write announces itself";
    EXPECT_EQ(chosen, 0);
    const int before = stats;
    model->record(tamble::Stats::Event::standing(0));
    EXPECT_EQ(stats, before + 1);
}

// Away time is measured from screensSleep through wake. 299 seconds counts nothing, 300 and 14400
// count a break, and 14401 counts nothing. Waking closes overlays and the prompt and restarts the
// interval either way. The later screensWake adds no second break.
TEST_F(ModelStartup, AwayTimeCountsAsABreakBetweenTheIdleMinutesAndFourHours)
{
    const struct {
        double away;
        qint64 breaks;
    } cases[] = {{299, 0}, {300, 1}, {14400, 1}, {14401, 0}};
    for (const auto &c : cases) {
        standard.values.clear();
        make();
        session->screensSleep();
        clock.advance(10);
        session->sleep(); // the away time started at the first signal
        clock.advance(c.away - 10);
        model->promptStand(true);
        windows->log.clear();
        session->wake();
        EXPECT_EQ(today().breaks, c.breaks) << c.away;
        EXPECT_EQ(windows->log, (QStringList{"closeOverlays", "closePrompt"}));
        EXPECT_EQ(model->engine().nextDue, clock.now() + 2700) << "the interval restarts either way";
        session->screensWake(); // the second wake signal finds no away time
        EXPECT_EQ(today().breaks, c.breaks);
    }
}

// Locking marks the engine away; unlocking after 600 seconds ends it and counts a break.
TEST_F(ModelStartup, LockAndUnlockAreAwayAndBack)
{
    make();
    session->lock();
    EXPECT_TRUE(model->engine().away());
    clock.advance(600);
    session->unlock();
    EXPECT_FALSE(model->engine().away());
    EXPECT_EQ(today().breaks, 1);
}

// SIGTERM handled through QuitOnSignals saves statistics that hold the unsaved standing ticks,
// equal to those in memory.
TEST_F(ModelStartup, ATerminationSignalSavesTheStatistics)
{
    make();
    model->updateSettings([](auto &s) { s.deskMode = true; });
    model->stoodUp();
    runFor(5); // standing time, not yet saved
    // Fewer ticks than ticksPerSave, so only the quit path can have saved the standing time.
    ASSERT_LT(model->unsavedTicks(), ReminderModel::ticksPerSave);
    QuitOnSignals quit;
    // Queued so the signal is raised inside exec, where the quit can end the loop.
    QMetaObject::invokeMethod(qApp, [] { ::raise(SIGTERM); }, Qt::QueuedConnection);
    QCoreApplication::exec();
    const auto saved = tamble::Stats::fromJson(standard.data(ReminderModel::statsKey)->toStdString());
    ASSERT_TRUE(saved);
    EXPECT_EQ(*saved, model->stats());
}

} // namespace
