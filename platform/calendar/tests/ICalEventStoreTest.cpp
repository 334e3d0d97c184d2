#include "platform/calendar/ical/ICalEventStore.hpp"
#include "platform/defaults/test/MemoryDefaults.hpp"
#include "tests/support/TempHome.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <filesystem>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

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

const tamble::Date kEightThirty = tamble::Date::fromUnix(1712219400); // 2024-04-04 08:30 UTC

class ICalEventStoreTest : public ::testing::Test {
protected:
    size_t eventsAt(tamble::Date t) { return store.events(t - 60, t + 60).size(); }
    void choose(QStringList paths)
    {
        answer = std::move(paths);
        std::optional<bool> granted;
        store.requestFullAccess([&](bool g) { granted = g; });
        ASSERT_TRUE(granted);
        lastGrant = *granted;
    }

    TempHome home;
    MemoryDefaults defaults;
    QStringList answer;
    int asked = 0;
    bool lastGrant = false;
    ICalEventStore store{defaults,
                         [this](auto done) {
                             ++asked;
                             done(answer);
                         },
                         "UTC"};
};

} // namespace

TEST_F(ICalEventStoreTest, AccessFollowsTheUsersChoice)
{
    EXPECT_FALSE(store.hasFullAccess());
    EXPECT_EQ(eventsAt(kEightThirty), 0u);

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
    EXPECT_EQ(asked, 3);
    const auto stored = QJsonDocument::fromJson(defaults.string(ICalEventStore::sourcesKey)->toUtf8()).array();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].toString().toStdString(), folder.string());

    // A new store (the next start) reads the same choice.
    ICalEventStore again(defaults, {}, "UTC");
    EXPECT_TRUE(again.hasFullAccess());
    EXPECT_EQ(again.events(kEightThirty, kEightThirty).size(), 1u);

    fs::remove_all(folder);
    EXPECT_FALSE(store.hasFullAccess()) << "access ends when the chosen folder is gone";
}

TEST_F(ICalEventStoreTest, ReadsFoldersAndFilesAndOnlyCalendarFiles)
{
    const fs::path folder = home.root() / "sync";
    writeFile(folder / "personal/one.ics", meeting("one"));
    writeFile(folder / "personal/TWO.ICS", meeting("two"));
    writeFile(folder / "personal/notes.txt", meeting("not-a-calendar"));
    writeFile(folder / ".hidden/three.ics", meeting("hidden"));
    writeFile(folder / "other/afternoon.ics", meeting("later", 15));
    writeFile(home.root() / "single.calendar", meeting("single"));
    fs::create_directory_symlink(folder, folder / "personal/loop");
    choose({QString::fromStdString(folder.string()), QString::fromStdString((home.root() / "single.calendar").string()),
            QString::fromStdString((folder / "personal/one.ics").string())});
    EXPECT_EQ(eventsAt(kEightThirty), 3u) << "one.ics, TWO.ICS and the chosen single file, each once";
}

TEST_F(ICalEventStoreTest, ReadsAFileAgainOnlyWhenItChanged)
{
    const fs::path file = home.root() / "cal.ics";
    writeFile(file, meeting("x", 8));
    choose({QString::fromStdString(file.string())});
    EXPECT_EQ(eventsAt(kEightThirty), 1u);

    // Same size, same time stamp, same file: the parsed copy is used.
    struct stat before;
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    writeFile(file, meeting("y", 7));
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    EXPECT_EQ(eventsAt(kEightThirty), 1u);

    // A real change (new time stamp) is read.
    const timespec later[2] = {before.st_atim, {before.st_mtim.tv_sec + 10, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), later, 0), 0);
    EXPECT_EQ(eventsAt(kEightThirty), 0u);
    EXPECT_EQ(eventsAt(kEightThirty - 3600), 1u);

    fs::remove(file);
    EXPECT_EQ(eventsAt(kEightThirty - 3600), 0u);
}

TEST_F(ICalEventStoreTest, NoticesFilesAddedReplacedAndRemovedInsideChosenFolders)
{
    const fs::path folder = home.root() / "synced";
    writeFile(folder / "work/a.ics", meeting("a"));
    choose({QString::fromStdString(folder.string())});
    EXPECT_EQ(eventsAt(kEightThirty), 1u);
    EXPECT_EQ(eventsAt(kEightThirty), 1u);

    writeFile(folder / "home/deep/b.ics", meeting("b"));
    EXPECT_EQ(eventsAt(kEightThirty), 2u) << "a new file in a new sub-folder";

    // Saved the way sync tools save: a new file renamed over the old one.
    writeFile(folder / "work/.a.ics.tmp", meeting("a", 15));
    fs::rename(folder / "work/.a.ics.tmp", folder / "work/a.ics");
    EXPECT_EQ(eventsAt(kEightThirty), 1u);

    fs::remove_all(folder / "home");
    EXPECT_EQ(eventsAt(kEightThirty), 0u);
    EXPECT_EQ(eventsAt(kEightThirty + 7 * 3600), 1u);
}

TEST_F(ICalEventStoreTest, DamagedAndOversizedFilesAreSkipped)
{
    const fs::path folder = home.root() / "cals";
    writeFile(folder / "good.ics", meeting("good"));
    writeFile(folder / "garbage.ics", std::string("\0\xff\xfe BEGIN:VCALENDAR\n\n", 22));
    writeFile(folder / "huge.ics", "");
    fs::resize_file(folder / "huge.ics", ICalEventStore::maxFileBytes + 1);
    defaults.set(ICalEventStore::sourcesKey, QString("not json"));
    EXPECT_FALSE(store.hasFullAccess()) << "a damaged stored choice is no choice";
    choose({QString::fromStdString(folder.string())});
    EXPECT_EQ(eventsAt(kEightThirty), 1u);
}

TEST_F(ICalEventStoreTest, TheChooserAnsweringAfterTheStoreIsGoneIsARefusal)
{
    std::function<void(QStringList)> pending;
    std::optional<bool> granted;
    {
        ICalEventStore shortLived(defaults, [&](auto done) { pending = std::move(done); }, "UTC");
        shortLived.requestFullAccess([&](bool g) { granted = g; });
    }
    ASSERT_TRUE(pending);
    pending({QString::fromStdString(home.root().string())});
    EXPECT_EQ(granted, false);
    EXPECT_FALSE(defaults.value(ICalEventStore::sourcesKey));
}
