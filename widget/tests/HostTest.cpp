/*
 * Tests the host side of the widget against temporary homes, a private bus and fixed time.
 * ReadOnlySuite must read the group file written through FileDefaults without ever writing it, and
 * must refuse damaged files and bad names. SuiteWatcher must report the file arriving and
 * changing. TimelineHost must turn provider timelines into entryReady signals and a reload moment.
 * ReloadListener must react only to reload signals from the application's bus name, and
 * WidgetPlacement must pick positions for new widgets.
 */
#include "kit/IcuCalendar.hpp"
#include "platform/clock/test/ManualClock.hpp"
#include "platform/defaults/file/FileDefaults.hpp"
#include "platform/defaults/test/MemoryDefaults.hpp"
#include "platform/defaults/tests/HostileFiles.hpp"
#include "platform/widgetcenter/dbus/DBusWidgetCenter.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/TempHome.hpp"
#include "tests/support/WaitFor.hpp"
#include "widget/host/ReadOnlySuite.hpp"
#include "widget/host/ReloadListener.hpp"
#include "widget/host/SuiteWatcher.hpp"
#include "widget/host/TimelineHost.hpp"
#include "widget/host/WidgetPlacement.hpp"

#include <QDBusMessage>
#include <filesystem>
#include <gtest/gtest.h>

namespace vorelo {
namespace {

using testing::TempHome;
using testing::waitFor;
using tamble::Date;
using tamble::WidgetSnapshot;

// The key the snapshot JSON is stored and read under in these tests.
const QString snapshotKey = QStringLiteral("widget.snapshot.v1");

// The sample snapshot, stamped with the given update moment and a next break 600 seconds after it.
WidgetSnapshot sampleAt(Date updated)
{
    WidgetSnapshot s = WidgetSnapshot::sample();
    s.updated = updated;
    s.nextBreak = updated + 600;
    return s;
}

TEST(ReadOnlySuite, ReadsWhatTheApplicationWrote)
{
    TempHome home;
    const WidgetSnapshot snap = sampleAt(Date(760000000.5));
    // FileDefaults writes the group file that the read-only side then opens by the same group
    // name.
    FileDefaults::group(QStringLiteral("group.test"))->set(snapshotKey, QByteArray::fromStdString(snap.toJson()));

    const auto suite = ReadOnlySuite::open(QStringLiteral("group.test"));
    ASSERT_NE(suite, nullptr);
    const auto data = suite->data(snapshotKey);
    ASSERT_TRUE(data);
    // The bytes read back parse to a snapshot equal to the one written.
    EXPECT_EQ(WidgetSnapshot::fromJson(data->toStdString()), snap);
}

TEST(ReadOnlySuite, NeverWritesTheUsersData)
{
    TempHome home;
    // This is where FileDefaults keeps group files under the temporary home; the checks below look
    // at this folder directly.
    const std::filesystem::path groups = home.dataHome() / "vorelo/groups";

    // Never written: an empty suite, and no folder made for it.
    const auto empty = ReadOnlySuite::open(QStringLiteral("group.test"));
    ASSERT_NE(empty, nullptr);
    EXPECT_FALSE(empty->value(snapshotKey));
    // Opening a suite that was never written must not create the groups folder.
    EXPECT_FALSE(std::filesystem::exists(groups));

    // A damaged file does not open and stays where it is, as it was.
    testing::writeFile(groups / "group.test.json", "{\"widget.snapshot.v1\": {\"data.json\": ");
    // The file ends in the middle of an object, so the open returns null.
    EXPECT_EQ(ReadOnlySuite::open(QStringLiteral("group.test")), nullptr);
    EXPECT_EQ(testing::readFile(groups / "group.test.json"), "{\"widget.snapshot.v1\": {\"data.json\": ");
    // Exactly one entry remains in the folder: the damaged file, with nothing written beside it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(groups), {}), 1);

    // Writes through the interface are dropped.
    FileDefaults::group(QStringLiteral("other"))->set(snapshotKey, QByteArray("x"));
    // open returns a pointer to const, so the cast is needed to reach set and remove at all.
    auto other = std::const_pointer_cast<ReadOnlySuite>(ReadOnlySuite::open(QStringLiteral("other")));
    ASSERT_NE(other, nullptr);
    const std::string before = testing::readFile(groups / "other.json");
    other->set(snapshotKey, QByteArray("y"));
    other->remove(snapshotKey);
    // The file's bytes are compared before and after the two writes.
    EXPECT_EQ(testing::readFile(groups / "other.json"), before);
}

TEST(ReadOnlySuite, RefusesNamesAndFilesThatAreNotASuite)
{
    TempHome home;
    // One name climbs out of the folder, one holds a slash, one is empty and one starts with a
    // dot; each must give null.
    for (const char *name : {"../escape", "a/b", "", ".hidden"})
        EXPECT_EQ(ReadOnlySuite::open(QString::fromLatin1(name)), nullptr) << name;
}

// The table of damaged and hostile files the application is tried against: what the application
// reads opens, the rest does not, at once and without touching anything.
TEST(ReadOnlySuite, HostileFilesNeitherOpenNorChange)
{
    // Each case gets its own temporary home; a case whose make returns false is skipped.
    for (const testing::HostileFile &c : testing::hostileFiles()) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const std::filesystem::path path = home.dataHome() / "vorelo/groups/group.test.json";
        if (!c.make(path))
            continue;
        // The fingerprint is taken before opening and compared after, whatever the outcome, so
        // opening must leave the file unchanged.
        const std::string before = testing::fingerprint(path);
        const auto suite = ReadOnlySuite::open(QStringLiteral("group.test"));
        if (c.outcome == testing::HostileFile::Outcome::loads) {
            ASSERT_NE(suite, nullptr);
            // A file that loads must still give data for the settings key.
            EXPECT_TRUE(suite->data(QStringLiteral("settings")));
        } else {
            EXPECT_EQ(suite, nullptr);
        }
        EXPECT_EQ(testing::fingerprint(path), before);
    }
}

TEST(SuiteWatcher, SeesTheFileArriveAndChange)
{
    TempHome home;
    // Neither the file nor its folder exist before the application's first write.
    const QString path = FileDefaults::groupPath(QStringLiteral("group.test"));
    // The watcher is made on a path whose file and folder do not exist yet.
    SuiteWatcher watcher(path);
    int changes = 0;
    QObject::connect(&watcher, &SuiteWatcher::changed, [&] { ++changes; });

    auto writer = FileDefaults::group(QStringLiteral("group.test"));
    writer->set(snapshotKey, QByteArray("1"));
    EXPECT_TRUE(waitFor([&] { return changes >= 1; }));
    // Counts are compared with the count after the first write, so one write may raise more than
    // one signal, but each write must raise at least one.
    const int afterFirst = changes;
    writer->set(snapshotKey, QByteArray("2"));
    EXPECT_TRUE(waitFor([&] { return changes > afterFirst; }));
    writer->set(snapshotKey, QByteArray("3"));
    EXPECT_TRUE(waitFor([&] { return changes > afterFirst + 1; }));
}

// Shared setup for TimelineHost: a UTC calendar, a fixed clock, an in-memory suite the provider
// gets for any group name, and a list of every entry the host emits.
class TimelineHostTest : public ::testing::Test {
public:
    tamble::IcuCalendar calendar{"UTC", "en_US"};
    ManualClock clock{Date::fromUnix(1741186800)}; // 2025-03-05 15:00 UTC
    std::shared_ptr<MemoryDefaults> suite = std::make_shared<MemoryDefaults>();
    tamble::InfoDictionary bundle{{"TambleAppGroup", std::string("group.test")}};
    Provider provider{bundle, calendar, clock, [this](const QString &) { return suite; }};
    std::vector<Entry> shown;

    void connect(TimelineHost &host)
    {
        // Appends each emitted entry, so tests can count how many reloads produced one.
        QObject::connect(&host, &TimelineHost::entryReady, [this](const Entry &e) { shown.push_back(e); });
    }
};

TEST_F(TimelineHostTest, ShowsEachTimelineAndKeepsItsReloadMoment)
{
    // A default context reads the stored record, as the off status of the first entry shows.
    TimelineHost host(provider, {}, clock);
    connect(host);
    host.reload();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].snap.status, WidgetSnapshot::Status::off);
    // With nothing stored and nothing ahead, the next reload is the half-hour cap of 1800 seconds.
    EXPECT_EQ(host.nextReload(), clock.now() + 1800);

    const WidgetSnapshot snap = sampleAt(clock.now());
    suite->set(snapshotKey, QByteArray::fromStdString(snap.toJson()));
    clock.advance(10);
    host.reload();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].snap, snap);
    // The next break is 600 seconds after the first moment and now is 10 seconds on, so the reload
    // comes 605 seconds after the start, 595 from now: the break plus 5.
    EXPECT_EQ(host.nextReload(), *snap.nextBreak + 5);
}

TEST_F(TimelineHostTest, PreviewShowsTheSampleOnce)
{
    suite->set(snapshotKey, QByteArray::fromStdString(sampleAt(clock.now() - 3).toJson()));
    // A preview context for the medium family; the record stored 3 seconds earlier is ignored.
    TimelineHost host(provider, {WidgetFamily::systemMedium, true}, clock);
    connect(host);
    host.reload();
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].snap, WidgetSnapshot::sample());
    // A preview gets no further reload moment.
    EXPECT_FALSE(host.nextReload());
}

TEST(ReloadListener, HearsOnlyTheApplication)
{
    testing::PrivateBus bus;
    const auto address = QString::fromStdString(bus.address());
    auto app = QDBusConnection::connectToBus(address, QStringLiteral("app"));
    // Only the app connection owns the application's bus name; the other connection sends the same
    // signal without it.
    ASSERT_TRUE(app.registerService(QStringLiteral("app.vorelo.Test")));
    auto other = QDBusConnection::connectToBus(address, QStringLiteral("other"));
    {
        // The listener has its own connection and listens for the application's name.
        ReloadListener listener(QDBusConnection::connectToBus(address, QStringLiteral("widget")),
                                QStringLiteral("app.vorelo.Test"));
        ASSERT_TRUE(listener.isListening());
        int reloads = 0;
        QObject::connect(&listener, &ReloadListener::reloadRequested, [&] { ++reloads; });

        DBusWidgetCenter(app).reloadAllTimelines();
        EXPECT_TRUE(waitFor([&] { return reloads == 1; }));

        // Another sender is not heard; arguments the signal never has change nothing.
        DBusWidgetCenter(other).reloadAllTimelines();
        // A signal with the path, interface and member of a reload, but carrying two arguments the
        // real one never has.
        auto odd = QDBusMessage::createSignal(QString::fromLatin1(DBusWidgetCenter::path),
                                              QString::fromLatin1(DBusWidgetCenter::interface),
                                              QString::fromLatin1(DBusWidgetCenter::member));
        odd << QStringLiteral("unexpected") << 42;
        app.send(odd);
        DBusWidgetCenter(app).reloadAllTimelines();
        // The final reload from the application must arrive, making at least two.
        EXPECT_TRUE(waitFor([&] { return reloads >= 2; }));
        // A condition that never holds just waits out the given timeout, so any late signal lands
        // before the upper bound is checked.
        waitFor([] { return false; }, 100);
        // The first and last reloads make two; the bound leaves room for one more, such as the odd
        // signal, but not for both that and the other sender's.
        EXPECT_LE(reloads, 3);
    }
    // Named connections stay registered until removed by name, so each test connection is dropped
    // here.
    for (const char *name : {"app", "other", "widget"})
        QDBusConnection::disconnectFromBus(QString::fromLatin1(name));
}

// A new widget keeps the ones already on the desktop in view: the corner when it is free, else
// beside them in the top row, else a row below.
TEST(WidgetPlacement, ANewWidgetGoesBesideTheOthers)
{
    const QSize small(170, 170), medium(364, 170);
    const QRect screen(0, 0, 1280, 800);
    // On the 1280 by 800 screen with margin 24, the corner is x = 1280 - 24 - 170 = 1086 for a
    // small widget. Each new widget goes gap 16 to the left of the last, so a medium one beside a
    // small one starts at 1086 - 16 - 364 = 706, and a third small one at 706 - 16 - 170 = 520.
    // Once the first is closed, the corner is free again, because the medium one ends 16 before
    // it.
    const struct {
        const char *name;
        QSize size;
        QRect area;
        QList<QRect> taken;
        QPoint expected;
    } cases[] = {
        {"alone", small, screen, {}, {1086, 24}},
        {"mediumBesideSmall", medium, screen, {{1086, 24, 170, 170}}, {706, 24}},
        {"smallBesideMedium", small, screen, {{892, 24, 364, 170}}, {706, 24}},
        {"third", small, screen, {{1086, 24, 170, 170}, {706, 24, 364, 170}}, {520, 24}},
        {"theFirstWasClosed", small, screen, {{706, 24, 364, 170}}, {1086, 24}},
        {"workAreaBelowAPanel", small, QRect(0, 32, 1280, 768), {{1086, 56, 170, 170}}, {900, 56}},
        {"rowFullGoesBelow", medium, QRect(0, 0, 600, 800), {{406, 24, 170, 170}, {26, 24, 364, 170}}, {212, 210}},
        {"unrelatedWindowLeftAlone", small, screen, {{0, 600, 170, 170}}, {1086, 24}},
        {"noRoomAnywhere", medium, QRect(0, 0, 400, 220), {{12, 24, 364, 170}}, {12, 24}},
    };
    // Below a 32-pixel panel, the row starts at 32 + 24 = 56. In a 600-wide area with 26 to 576
    // taken, no medium fits on the left, so it goes one row down at y = 24 + 170 + 16 = 210, x =
    // 600 - 24 - 364 = 212. A window outside the top row is ignored, and where no place is free,
    // the corner (12, 24) is used anyway.
    for (const auto &c : cases)
        EXPECT_EQ(WidgetPlacement::place(c.size, c.area, c.taken), c.expected) << c.name;
}

} // namespace
} // namespace vorelo
