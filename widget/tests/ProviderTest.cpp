/*
 * Tests Provider with a Madrid calendar, a manual clock and an in-memory suite. It checks which
 * snapshot a timeline or snapshot request yields: the stored record, that record with today's
 * counters cleared, the off record or the sample. The reload table checks that the timeline asks
 * to be reloaded at the earliest coming break or pause end plus 5 seconds, at the next midnight
 * plus 10, or at the half-hour cap. Every unreadable setup must fall back quietly to the off
 * record.
 */
#include "kit/IcuCalendar.hpp"
#include "platform/clock/test/ManualClock.hpp"
#include "platform/defaults/test/MemoryDefaults.hpp"
#include "widget/Provider.hpp"

#include <gtest/gtest.h>

namespace vorelo {
namespace {

// Names the cases of a table after their name field.
struct CaseName {
    // Used as the name generator of INSTANTIATE_TEST_SUITE_P, so each case is reported under its
    // name field.
    template <typename Info> std::string operator()(const Info &i) const { return i.param.name; }
};

using tamble::Date;
using tamble::WidgetSnapshot;
using Status = WidgetSnapshot::Status;

// The key the provider reads the snapshot from.
const QString snapshotKey = QStringLiteral("widget.snapshot.v1");

class ProviderTest : public ::testing::Test {
public:
    // 5 March 2025 in a zone an hour ahead of UTC.
    tamble::IcuCalendar calendar{"Europe/Madrid", "en_US"};
    // The local midnight that starts the day around the fixed moment; at() counts hours and
    // minutes from it, so the clock starts at 15:00 local time.
    Date day = calendar.dateAtHour(Date::fromUnix(1741176000), 0).value();
    ManualClock clock{at(15, 0)};
    std::shared_ptr<MemoryDefaults> suite = std::make_shared<MemoryDefaults>();
    tamble::InfoDictionary bundle{{"TambleAppGroup", std::string("group.test")}};
    QStringList opened;
    // Records every group name the provider opens and hands back the fixture's suite, or null once
    // a case has cleared it.
    Provider provider{bundle, calendar, clock, [this](const QString &name) -> std::shared_ptr<const Defaults> {
                          opened << name;
                          return suite;
                      }};

    // value() throws if the calendar has no such hour on that day, which fails the test.
    Date at(int hour, int minute) const { return calendar.dateAtHour(day, hour).value() + minute * 60.0; }

    // A counting record with the next break 600 seconds after its update and every counter set, so
    // clearing any of them shows.
    WidgetSnapshot counting(Date updated) const
    {
        WidgetSnapshot s;
        s.updated = updated;
        s.status = Status::counting;
        s.nextBreak = updated + 600;
        s.breaks = 7;
        s.goal = 8;
        s.streak = 4;
        s.eyeBreaks = 3;
        s.eyeGoal = 12;
        s.nextLabel = "Time to stand";
        return s;
    }
    void store(const WidgetSnapshot &s) { suite->set(snapshotKey, QByteArray::fromStdString(s.toJson())); }

    // If the completion does not run synchronously, a default Timeline comes back and the
    // expectation fails.
    Timeline timeline(const TimelineContext &context = {})
    {
        std::optional<Timeline> got;
        provider.getTimeline(context, [&](Timeline t) { got = t; });
        EXPECT_TRUE(got.has_value()) << "the completion runs before getTimeline returns";
        return got.value_or(Timeline{});
    }
    // A snapshot for the small family, preview or not, with the same synchronous check.
    Entry snapshotEntry(bool preview)
    {
        std::optional<Entry> got;
        provider.getSnapshot({WidgetFamily::systemSmall, preview}, [&](Entry e) { got = e; });
        EXPECT_TRUE(got.has_value());
        return got.value_or(Entry{});
    }
};

TEST_F(ProviderTest, NothingStoredShowsTheOffRecordAndTheGalleryTheSample)
{
    const Timeline t = timeline();
    EXPECT_EQ(t.entry.date, clock.now());
    EXPECT_EQ(t.entry.snap, Provider::offRecord(clock.now()));
    EXPECT_EQ(t.entry.snap.status, Status::off);
    EXPECT_EQ(t.entry.snap.goal, 8);
    EXPECT_EQ(t.entry.snap.nextLabel, "Next break");
    // Nothing lies ahead, so the reload is the half-hour cap.
    EXPECT_EQ(t.reloadAfter, clock.now() + 1800);
    // The group name comes from TambleAppGroup in the bundle and is opened once.
    EXPECT_EQ(opened, QStringList{"group.test"});

    // With nothing stored, a snapshot request gives the sample rather than the off record.
    EXPECT_EQ(snapshotEntry(false).snap, WidgetSnapshot::sample());
    EXPECT_EQ(provider.placeholder({}).snap, WidgetSnapshot::sample());
}

TEST_F(ProviderTest, RecordFromTodayIsShownAsStored)
{
    // 9:30 falls on the same local day as the 15:00 clock.
    const WidgetSnapshot stored = counting(at(9, 30));
    store(stored);
    EXPECT_EQ(timeline().entry.snap, stored);
    EXPECT_EQ(snapshotEntry(false).snap, stored);
}

TEST_F(ProviderTest, RecordFromYesterdayKeepsEverythingButTodaysCounters)
{
    // Updated at 22:00 on the previous local day. The pause end at 8:00 today has already passed,
    // yet it is kept unchanged, as are the goal, streak and next break.
    WidgetSnapshot stored = counting(at(22, 0) - 86400);
    stored.pausedUntil = at(8, 0);
    store(stored);

    WidgetSnapshot expected = stored;
    expected.breaks = 0;
    expected.eyeBreaks = 0;
    EXPECT_EQ(timeline().entry.snap, expected);
    EXPECT_EQ(snapshotEntry(false).snap, expected);
}

TEST_F(ProviderTest, PreviewAlwaysGetsTheSample)
{
    store(counting(at(9, 30)));
    EXPECT_EQ(snapshotEntry(true).snap, WidgetSnapshot::sample());
    // The opener records every call, so an empty list shows the suite was never opened.
    EXPECT_TRUE(opened.isEmpty()) << "the gallery never reads the user's data";
}

TEST_F(ProviderTest, ExtremeValuesFromADamagedRecordStayHarmless)
{
    // Numbers at and past the edges of double and int64; 1e400 is beyond any double.
    suite->set(snapshotKey, QByteArray(R"({"updated":1e308,"status":"counting","nextBreak":1e400,)"
                                       R"("pausedUntil":-1e308,"breaks":-9223372036854775808,)"
                                       R"("goal":9223372036854775807,"streak":0,"eyeBreaks":5,"nextLabel":""})"));
    const Timeline t = timeline();
    // None of the extreme moments pulls the reload in: it stays at the 1800-second cap, and breaks
    // come out as 0.
    EXPECT_EQ(t.reloadAfter, clock.now() + 1800);
    EXPECT_EQ(t.entry.snap.breaks, 0);
}

struct ReloadCase {
    const char *name;
    int hour, minute;                  // the time of the call
    std::optional<double> nextBreakIn; // seconds from the call
    // Seconds from the call to the end of the pause; empty for none.
    std::optional<double> pausedUntilIn;
    double reloadIn; // seconds from the call
};

class ProviderReloadTest : public ProviderTest, public ::testing::WithParamInterface<ReloadCase> {};

TEST_P(ProviderReloadTest, ReloadsAtTheEarliestMomentAheadCappedAtHalfAnHour)
{
    const ReloadCase &c = GetParam();
    clock.set(at(c.hour, c.minute));
    const Date now = clock.now();
    WidgetSnapshot s = counting(now - 60);
    // A pause end with no next break makes the record paused; any next break keeps it counting.
    s.status = c.pausedUntilIn && !c.nextBreakIn ? Status::paused : Status::counting;
    s.nextBreak = c.nextBreakIn ? std::optional(now + *c.nextBreakIn) : std::nullopt;
    s.pausedUntil = c.pausedUntilIn ? std::optional(now + *c.pausedUntilIn) : std::nullopt;
    store(s);

    const Timeline t = timeline();
    // From the table: a pause in 720 seconds and a break in 1200 reload at 720 + 5 = 725. A break
    // 1794 seconds ahead gives 1799, but one 1795 ahead hits the 1800 cap, and a break now or in
    // the past is not ahead. At 23:50, midnight is 600 seconds off, so the reload is 610 unless a
    // break plus 5 comes sooner, as 480 + 5 = 485 does.
    EXPECT_EQ(t.reloadAfter - now, c.reloadIn);
    EXPECT_EQ(t.entry.date, now);
    // The record was updated a minute before the call, on the same day, so it is shown unchanged.
    EXPECT_EQ(t.entry.snap, s);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProviderReloadTest,
    ::testing::Values(ReloadCase{"NothingAhead", 15, 0, {}, {}, 1800},
                      ReloadCase{"NextBreakInTenMinutes", 15, 0, 600, {}, 605},
                      ReloadCase{"NextBreakPassed", 15, 0, -30, {}, 1800},
                      ReloadCase{"NextBreakNow", 15, 0, 0, {}, 1800},
                      ReloadCase{"NextBreakJustUnderTheCap", 15, 0, 1794, {}, 1799},
                      ReloadCase{"NextBreakAtTheCap", 15, 0, 1795, {}, 1800},
                      ReloadCase{"PauseEndsInTwoHours", 15, 0, {}, 7200, 1800},
                      ReloadCase{"PauseEndsInTenMinutes", 15, 0, {}, 600, 605},
                      ReloadCase{"BothAheadPauseFirst", 15, 0, 1200, 720, 725},
                      ReloadCase{"BothAheadBreakFirst", 15, 0, 300, 900, 305},
                      ReloadCase{"BothBeyondTheCap", 15, 0, 3600, 2400, 1800},
                      ReloadCase{"TenToMidnight", 23, 50, {}, {}, 610},
                      ReloadCase{"TenToMidnightBreakFirst", 23, 50, 480, {}, 485},
                      ReloadCase{"TenToMidnightBreakTomorrow", 23, 50, 1200, {}, 610}),
    CaseName());

struct UnreadableCase {
    const char *name;
    // Changes the already built fixture before the timeline is asked for.
    std::function<void(ProviderTest &)> arrange;
};

class ProviderUnreadableTest : public ProviderTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(ProviderUnreadableTest, FallsBackQuietly)
{
    GetParam().arrange(*this);
    const Timeline t = timeline();
    // Each unreadable case gives the off record at now with the half-hour reload, and a snapshot
    // request gives the sample.
    EXPECT_EQ(t.entry.snap, Provider::offRecord(clock.now()));
    EXPECT_EQ(t.reloadAfter, clock.now() + 1800);
    EXPECT_EQ(snapshotEntry(false).snap, WidgetSnapshot::sample());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProviderUnreadableTest,
    ::testing::Values(
        UnreadableCase{"NoGroupInTheBundle", [](ProviderTest &f) { f.bundle.clear(); }},
        UnreadableCase{"GroupIsNotAString", [](ProviderTest &f) { f.bundle["TambleAppGroup"] = std::int64_t(7); }},
        UnreadableCase{"SuiteCannotBeOpened", [](ProviderTest &f) { f.suite = nullptr; }},
        UnreadableCase{"StoredAsText", [](ProviderTest &f) {
                           // The same JSON, stored as a QString rather than as bytes.
                           f.suite->set(snapshotKey, QString::fromStdString(f.counting(f.at(9, 0)).toJson()));
                       }},
        UnreadableCase{"DamagedJson", [](ProviderTest &f) { f.suite->set(snapshotKey, QByteArray("{\"updated\": 1")); }},
        UnreadableCase{"UnknownStatus", [](ProviderTest &f) {
                           // An unknown status makes the whole record unreadable.
                           f.suite->set(snapshotKey, QByteArray(R"({"updated":1,"status":"sleeping","breaks":1,)"
                                                                R"("goal":8,"streak":0,"eyeBreaks":0,"nextLabel":"x"})"));
                       }},
        UnreadableCase{"MissingNextLabel", [](ProviderTest &f) {
                           // A record without nextLabel is refused as a whole.
                           f.suite->set(snapshotKey, QByteArray(R"({"updated":1,"status":"off","breaks":1,)"
                                                                R"("goal":8,"streak":0,"eyeBreaks":0})"));
                       }},
        UnreadableCase{"NotAnObject", [](ProviderTest &f) { f.suite->set(snapshotKey, QByteArray("[1,2]")); }}),
    CaseName());

} // namespace
} // namespace vorelo
