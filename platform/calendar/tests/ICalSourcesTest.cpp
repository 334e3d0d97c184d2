/*
 * Tests ICalSources, which gathers events for a query window from a list of chosen paths, each
 * either a folder walked below it or a single file. Each test writes calendar text under a
 * TempHome and sets `chosen`. It then counts, through eventsAt, the events overlapping two minutes
 * around one instant, so each count shows which files were read and which version of each was
 * used. Between queries the files change on disk, and the same object must see the change on its
 * next call. The last test reads a fixture from the directory named by VORELO_SOURCE_DIR and
 * checks the steps spent on each query.
 */
#include "platform/calendar/ical/ICalSources.hpp"
#include "platform/calendar/ical/ICalendarFile.hpp"
#include "tests/support/TempHome.hpp"

#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vorelo;
using vorelo::testing::TempHome;
using vorelo::testing::writeFile;
namespace fs = std::filesystem;

namespace {

// One event from 08:00 to 09:00 UTC on 2024-04-04, or at another hour.
std::string meeting(const std::string &uid, int hour = 8)
{
    // The hour is printed with two digits and the end is hour + 1, so meeting("later", 15) runs
    // 15:00 to 16:00. For hours 0 to 22 both fields stay two digits wide, so texts whose uids have
    // one length have one length.
    char text[512];
    std::snprintf(text, sizeof text,
                  "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:%s\r\nDTSTART:20240404T%02d0000Z\r\n"
                  "DTEND:20240404T%02d0000Z\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n",
                  uid.c_str(), hour, hour + 1);
    return text;
}

constexpr std::time_t kEightThirty = 1712219400; // 2024-04-04 08:30 UTC

// Each path goes in through its native string, in the order given, and duplicates are kept.
QStringList paths(std::initializer_list<fs::path> list)
{
    QStringList out;
    for (const auto &p : list)
        out << QString::fromStdString(p.string());
    return out;
}

class ICalSourcesTest : public ::testing::Test {
protected:
    // The window runs from a minute before t to a minute after, so at kEightThirty it holds every
    // default 08:00–09:00 meeting and no 15:00 one.
    size_t eventsAt(std::time_t t) { return calendars.events(chosen, t - 60, t + 60).size(); }

    TempHome home;
    QStringList chosen;
    // Declared last, so it is built after the TempHome and torn down before it.
    ICalSources calendars{"UTC"};
};

} // namespace

TEST_F(ICalSourcesTest, ReadsFoldersAndFilesAndOnlyCalendarFiles)
{
    const fs::path folder = home.root() / "sync";
    writeFile(folder / "personal/one.ics", meeting("one"));
    writeFile(folder / "personal/TWO.ICS", meeting("two"));
    writeFile(folder / "personal/notes.txt", meeting("not-a-calendar"));
    writeFile(folder / ".hidden/three.ics", meeting("hidden"));
    writeFile(folder / "other/afternoon.ics", meeting("later", 15));
    writeFile(home.root() / "single.calendar", meeting("single"));
    // The link makes the folder contain itself; a count of 3 holds only if the walk neither loops
    // nor reads the files again through it.
    fs::create_directory_symlink(folder, folder / "personal/loop");
    // one.ics is chosen both inside the folder and by name. single.calendar counts though it does
    // not end in .ics, because it is chosen directly. notes.txt, the dot folder and the 15:00
    // meeting are left out, giving 3.
    chosen = paths({folder, home.root() / "single.calendar", folder / "personal/one.ics"});
    EXPECT_EQ(eventsAt(kEightThirty), 3u) << "one.ics, TWO.ICS and the chosen single file, each once";
}

TEST_F(ICalSourcesTest, ReadsAFileAgainOnlyWhenItChanged)
{
    const fs::path file = home.root() / "cal.ics";
    writeFile(file, meeting("x", 8));
    chosen = paths({file});
    EXPECT_EQ(eventsAt(kEightThirty), 1u);

    // Same size, same time stamp, same file: the parsed copy is used.
    struct stat before;
    // The access and modification times left by the first write are kept so they can be put back
    // after the second.
    ASSERT_EQ(::stat(file.c_str(), &before), 0);
    // Uid "y" at hour 7 gives text exactly as long as uid "x" at hour 8, so once the old times are
    // restored, size and time stamp match the parsed copy.
    writeFile(file, meeting("y", 7));
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
    // Still 1 at 08:30: the new 07:00 text has not been read.
    EXPECT_EQ(eventsAt(kEightThirty), 1u);

    // A real change (new time stamp) is read.
    const timespec later[2] = {before.st_atim, {before.st_mtim.tv_sec + 10, 0}};
    // Ten seconds later on the modification time forces a reread, so the event now runs 07:00 to
    // 08:00: nothing at 08:30, one at 07:30.
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), later, 0), 0);
    EXPECT_EQ(eventsAt(kEightThirty), 0u);
    EXPECT_EQ(eventsAt(kEightThirty - 3600), 1u);

    fs::remove(file);
    // A removed file drops its events from the next query.
    EXPECT_EQ(eventsAt(kEightThirty - 3600), 0u);
}

TEST_F(ICalSourcesTest, NoticesFilesAddedReplacedAndRemovedInsideChosenFolders)
{
    const fs::path folder = home.root() / "synced";
    writeFile(folder / "work/a.ics", meeting("a"));
    chosen = paths({folder});
    EXPECT_EQ(eventsAt(kEightThirty), 1u);
    // A second identical query must give the same count from whatever the first one kept.
    EXPECT_EQ(eventsAt(kEightThirty), 1u);

    writeFile(folder / "home/deep/b.ics", meeting("b"));
    EXPECT_EQ(eventsAt(kEightThirty), 2u) << "a new file in a new sub-folder";

    // Saved the way sync tools save: a new file renamed over the old one.
    writeFile(folder / "work/.a.ics.tmp", meeting("a", 15));
    fs::rename(folder / "work/.a.ics.tmp", folder / "work/a.ics");
    EXPECT_EQ(eventsAt(kEightThirty), 1u);

    fs::remove_all(folder / "home");
    EXPECT_EQ(eventsAt(kEightThirty), 0u);
    // Seven hours later, at 15:30, the replaced a.ics is found.
    EXPECT_EQ(eventsAt(kEightThirty + 7 * 3600), 1u);
}

// A calendar file that is no regular file or too large is skipped, and never waited on.
TEST_F(ICalSourcesTest, DamagedOversizedAndSpecialFilesAreSkipped)
{
    const fs::path folder = home.root() / "cals";
    writeFile(folder / "good.ics", meeting("good"));
    // The explicit length keeps the bytes after the leading NUL.
    writeFile(folder / "garbage.ics", std::string("\0\xff\xfe BEGIN:VCALENDAR\n\n", 22));
    writeFile(folder / "huge.ics", "");
    // One byte over ICalSources::maxFileBytes, in a sparse file, is enough for it to be skipped.
    fs::resize_file(folder / "huge.ics", ICalSources::maxFileBytes + 1);
    ASSERT_EQ(::mkfifo((folder / "pipe.ics").c_str(), 0600), 0);
    // A link to /dev/zero gives an endless stream behind a name ending in .ics.
    fs::create_symlink("/dev/zero", folder / "zero.ics");
    fs::create_symlink(folder / "huge.ics", folder / "link-to-huge.ics");
    // The FIFO is also chosen by name; still only good.ics is counted.
    chosen = paths({folder, folder / "pipe.ics"});
    EXPECT_EQ(eventsAt(kEightThirty), 1u);
}

// 500 rules stepping every second since 1970, a weekly meeting counted from 2020 and one meeting
// now: each query stays within one budget, and the meetings are still found.
TEST_F(ICalSourcesTest, APathologicalCalendarCostsOneBudgetPerQuery)
{
    chosen = QStringList{QString::fromUtf8(std::getenv("VORELO_SOURCE_DIR")) +
                         QStringLiteral("/platform/calendar/tests/fixtures/pathological.ics")};
    std::time_t now = kEightThirty - 600;
    bool weeklyFound = false;
    // Windows start at 08:20 and move 5 s per query, so 200 queries reach about 08:37. The loop
    // stops at the first query that returns both meetings.
    for (int query = 0; query < 200 && !weeklyFound; ++query, now += 5) {
        const auto events = calendars.events(chosen, now - 60, now + 60);
        // Every query must take at least one step and at most ICalendarFile::stepsPerQuery,
        // however many rules the file holds.
        ASSERT_LE(calendars.lastSteps(), ICalendarFile::stepsPerQuery) << "query " << query;
        ASSERT_GT(calendars.lastSteps(), 0) << "query " << query;
        // The one-off meeting from 08:00 never waits for the rules.
        ASSERT_GE(events.size(), 1u) << "query " << query;
        weeklyFound = events.size() == 2;
    }
    EXPECT_TRUE(weeklyFound) << "the weekly meeting's rule gets its share of every budget";
}
