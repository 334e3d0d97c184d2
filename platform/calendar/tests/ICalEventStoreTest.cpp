/*
 * Tests the store that keeps the user's chosen calendar files or folders in the defaults and
 * answers event queries from them. The fixture's chooser counts its calls, records the choice it
 * was opened on and answers at once with `answer`, so choose() sets that answer before asking for
 * access. Choices sit under sourcesKey as a JSON array of paths, which tests read back or
 * overwrite directly. Queries are answered from what a calendar thread prepared, so tests call
 * waitUntilPrepared before expecting a change.
 */
#include "platform/calendar/ical/ICalEventStore.hpp"
#include "platform/defaults/test/MemoryDefaults.hpp"
#include "tests/support/TempHome.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <filesystem>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <chrono>

using namespace vorelo;
using vorelo::testing::TempHome;
using vorelo::testing::writeFile;
namespace fs = std::filesystem;

namespace {

// One event from 08:00 to 09:00 UTC on 2024-04-04, or at another hour.
std::string meeting(const std::string &uid, int hour = 8)
{
    char text[512];
    std::snprintf(text, sizeof text,
                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:%s\r\nDTSTART:20240404T%02d0000Z\r\n"
                  "DTEND:20240404T%02d0000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
                  uid.c_str(), hour, hour + 1);
    return text;
}

// Half an hour into meeting()'s default hour, so a two-minute window around it overlaps that
// event.
const tamble::Date kEightThirty = tamble::Date::fromUnix(1712219400); // 2024-04-04 08:30 UTC

class ICalEventStoreTest : public ::testing::Test {
protected:
    // Counts the events overlapping the two minutes around t: one minute before to one minute
    // after.
    size_t eventsAt(tamble::Date t) { return store.events(t - 60, t + 60).size(); }
    void choose(QStringList paths)
    {
        answer = std::move(paths);
        std::optional<bool> granted;
        store.requestFullAccess([&](bool g) { granted = g; });
        // The chooser here answers before requestFullAccess returns; if the grant came later, this
        // assertion would fail.
        ASSERT_TRUE(granted);
        lastGrant = *granted;
    }

    TempHome home;
    MemoryDefaults defaults;
    QStringList answer;
    // The choice the chooser was opened on.
    QStringList offered;
    int asked = 0;
    bool lastGrant = false;
    ICalEventStore store{defaults,
                         [this](const QStringList &current, auto done) {
                             ++asked;
                             offered = current;
                             done(answer);
                         },
                         "UTC"};
};

} // namespace

TEST_F(ICalEventStoreTest, AccessFollowsTheUsersChoice)
{
    EXPECT_FALSE(store.hasFullAccess());
    EXPECT_EQ(eventsAt(kEightThirty), 0u);

    // An empty answer is a cancel; with nothing chosen before, there is no access and nothing is
    // stored.
    choose({}); // cancelled
    EXPECT_FALSE(lastGrant);
    EXPECT_FALSE(defaults.value(ICalEventStore::sourcesKey));

    choose({QString::fromStdString((home.root() / "missing.ics").string())});
    EXPECT_FALSE(lastGrant) << "a chosen file that cannot be read gives no access";

    const fs::path folder = home.root() / "calendars";
    writeFile(folder / "work/a.ics", meeting("a"));
    choose({QString::fromStdString(folder.string())});
    EXPECT_TRUE(lastGrant);
    EXPECT_TRUE(store.hasFullAccess());
    // Each of the three requests opened the chooser, whether it was cancelled, unreadable or
    // granted.
    EXPECT_EQ(asked, 3);
    const auto stored = QJsonDocument::fromJson(defaults.string(ICalEventStore::sourcesKey)->toUtf8()).array();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].toString().toStdString(), folder.string());

    // Asking again opens on that choice; cancelling keeps it, and the access with it.
    choose({});
    EXPECT_EQ(offered, QStringList{QString::fromStdString(folder.string())});
    EXPECT_TRUE(lastGrant);
    EXPECT_EQ(store.sources(), offered);

    // A new store (the next start) reads the same choice.
    ICalEventStore again(defaults, {}, "UTC");
    EXPECT_TRUE(again.hasFullAccess());
    (void)again.events(kEightThirty, kEightThirty);
    ASSERT_TRUE(again.waitUntilPrepared(std::chrono::seconds(30)));
    EXPECT_EQ(again.events(kEightThirty, kEightThirty).size(), 1u);

    // The folder vanishes after access was granted; the stored choice stays, but reading it fails.
    fs::remove_all(folder);
    EXPECT_FALSE(store.hasFullAccess()) << "access ends when the chosen folder is gone";
    choose({});
    EXPECT_FALSE(lastGrant) << "cancelling keeps a choice that can no longer be read, and no access";
}

TEST_F(ICalEventStoreTest, ADamagedStoredChoiceIsNoChoice)
{
    // Not JSON, an object, an array holding a relative path and a number, and a deeply nested
    // array must each read as no sources.
    for (const char *stored : {"not json", "{\"a\": 1}", "[\"relative/path.ics\", 3]", "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]]"}) {
        defaults.set(ICalEventStore::sourcesKey, QString::fromUtf8(stored));
        EXPECT_TRUE(store.sources().isEmpty()) << stored;
        EXPECT_FALSE(store.hasFullAccess()) << stored;
    }
}

// Queries answer at once from what the calendar thread prepared; the files are read there.
TEST_F(ICalEventStoreTest, QueriesAnswerWithWhatIsPrepared)
{
    const fs::path folder = home.root() / "cals";
    writeFile(folder / "a.ics", meeting("a"));
    // A FIFO named like a calendar sits beside a.ics; opening it for reading with no writer would
    // block.
    ASSERT_EQ(::mkfifo((folder / "pipe.ics").c_str(), 0600), 0);
    choose({QString::fromStdString(folder.string())});
    ASSERT_TRUE(store.waitUntilPrepared(std::chrono::seconds(30))) << "the calendar thread never waits on a FIFO";

    // Prepared around the real time at the choice; 2024 is asked for the first time.
    EXPECT_EQ(eventsAt(kEightThirty), 0u);
    // The query above asked for 2024; once that preparation ends, the meeting is there.
    ASSERT_TRUE(store.waitUntilPrepared(std::chrono::seconds(30)));
    EXPECT_EQ(eventsAt(kEightThirty), 1u);
    // Prepared hours ahead: later queries are answered from the same preparation.
    ASSERT_TRUE(store.waitUntilPrepared(std::chrono::seconds(30)));
    EXPECT_EQ(eventsAt(kEightThirty - 3600), 0u);
    EXPECT_EQ(eventsAt(kEightThirty + 600), 1u);

    // A change reaches the next query after the one that asked for it.
    writeFile(folder / "b.ics", meeting("b"));
    (void)eventsAt(kEightThirty);
    ASSERT_TRUE(store.waitUntilPrepared(std::chrono::seconds(30)));
    EXPECT_EQ(eventsAt(kEightThirty), 2u);
}

TEST_F(ICalEventStoreTest, TheChooserAnsweringAfterTheStoreIsGoneIsARefusal)
{
    std::function<void(QStringList)> pending;
    std::optional<bool> granted;
    {
        // The chooser keeps `done` without calling it, and the store is destroyed before any
        // answer.
        ICalEventStore shortLived(defaults, [&](const QStringList &, auto done) { pending = std::move(done); }, "UTC");
        shortLived.requestFullAccess([&](bool g) { granted = g; });
    }
    ASSERT_TRUE(pending);
    // The late answer names a readable folder, yet the grant is false and nothing is written to
    // the defaults.
    pending({QString::fromStdString(home.root().string())});
    EXPECT_EQ(granted, false);
    EXPECT_FALSE(defaults.value(ICalEventStore::sourcesKey));
}
