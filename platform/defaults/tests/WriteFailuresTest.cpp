// Saves that fail (a full disk, a read-only folder, a failing drive) and files that cannot be read:
// the old file stays whole, no temporary file is left, the change holds in memory, the failure is
// reported, and the save is made once the disk takes it again.
#include "platform/defaults/file/FileDefaults.hpp"
#include "platform/defaults/tests/HostileFiles.hpp"
#include "platform/files/test/FailingFileCalls.hpp"
#include "tests/support/TempHome.hpp"

#include <QDir>
#include <QSignalSpy>
#include <algorithm>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mount.h>

using namespace vorelo;
using namespace vorelo::testing;
namespace fs = std::filesystem;
using Call = FailingFileCalls::Call;

namespace {

QStringList temporaryFiles(const fs::path &folder)
{
    return QDir(QString::fromStdString(folder.string())).entryList({QStringLiteral(".*.tmp-*")}, QDir::Files | QDir::Hidden);
}

// A tmpfs of its own at folder, in a mount namespace of this thread's own so nothing outside sees
// it; false where mounting is not allowed.
bool mountTmpfs(const fs::path &folder, const char *options)
{
    static const bool privateMounts = ::unshare(CLONE_NEWNS) == 0 && ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    fs::create_directories(folder);
    return privateMounts && ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options) == 0;
}

// The index of the first log entry that starts with prefix and contains part; -1 when none does.
long indexOf(const std::vector<std::string> &log, const std::string &prefix, const std::string &part = {})
{
    for (size_t i = 0; i < log.size(); ++i)
        if (log[i].rfind(prefix, 0) == 0 && log[i].find(part) != std::string::npos)
            return long(i);
    return -1;
}

} // namespace

// The order that makes a write durable: the new bytes reach the disk before the rename makes them
// the file, and the rename reaches the disk through the folder.
TEST(FileDefaultsWrites, DataIsFlushedBeforeTheRenameAndTheFolderAfterIt)
{
    TempHome home;
    const fs::path path = home.configHome() / "vorelo/suite.json";
    FailingFileCalls calls;
    FileDefaults suite(QString::fromStdString(path.string()), calls);
    suite.set(QStringLiteral("a"), qint64(1));

    const auto &log = calls.log;
    const long write = indexOf(log, "write ", ".tmp-");
    const long flush = indexOf(log, "fsync ", ".tmp-");
    const long rename = indexOf(log, "rename ", path.string());
    const long folderFlush = long(std::find(log.begin(), log.end(), "fsync " + path.parent_path().string()) - log.begin());
    ASSERT_GE(write, 0);
    EXPECT_LT(write, flush);
    EXPECT_LT(flush, rename) << "the temporary file is flushed before it replaces the old one";
    EXPECT_LT(rename, folderFlush) << "the folder is flushed after the rename";
    EXPECT_LT(folderFlush, long(log.size()));
    EXPECT_EQ(log.back(), "close " + path.parent_path().string());
}

TEST(FileDefaultsWrites, AFailedStepKeepsTheOldFileWholeAndLeavesNoTemporaryFile)
{
    struct Case {
        const char *what;
        Call call;
        int error;
    };
    const Case cases[] = {
        {"read-only folder", Call::open, EROFS},
        {"full disk", Call::write, ENOSPC},
        {"flush fails", Call::fsync, EIO},
        {"rename fails", Call::rename, EIO},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        const fs::path path = home.configHome() / "vorelo/suite.json";
        FailingFileCalls calls;
        FileDefaults suite(QString::fromStdString(path.string()), calls);
        suite.set(QStringLiteral("kept"), QStringLiteral("old"));
        const std::string old = readFile(path);

        calls.fail(c.call, c.error, c.call == Call::open || c.call == Call::rename ? "suite.json" : ".tmp-");
        QSignalSpy problems(&suite, &Defaults::saveProblemChanged);
        suite.set(QStringLiteral("kept"), QStringLiteral("new"));
        EXPECT_EQ(readFile(path), old) << "the old file is whole";
        EXPECT_TRUE(temporaryFiles(path.parent_path()).isEmpty());
        EXPECT_EQ(suite.string(QStringLiteral("kept")), QStringLiteral("new")) << "the change holds in memory";
        ASSERT_TRUE(suite.saveProblem()) << "a failed save is never reported as saved";
        EXPECT_TRUE(suite.saveProblem()->contains(QString::fromLocal8Bit(std::strerror(c.error)))) << suite.saveProblem()->toStdString();
        EXPECT_EQ(problems.size(), 1);

        // Failing again says nothing new; the disk taking writes again saves what waited.
        suite.set(QStringLiteral("other"), true);
        EXPECT_EQ(problems.size(), 1);
        calls.heal();
        suite.retrySave();
        EXPECT_FALSE(suite.saveProblem());
        EXPECT_EQ(problems.size(), 2);
        FileDefaults reread(QString::fromStdString(path.string()));
        EXPECT_EQ(reread.string(QStringLiteral("kept")), QStringLiteral("new"));
        EXPECT_EQ(reread.boolValue(QStringLiteral("other")), true);
    }
}

// Root reads any file, so "cannot be read" is a failing open or read, injected.
TEST(FileDefaultsWrites, AFileThatCannotBeReadIsNeverWrittenOver)
{
    for (const auto &[call, error] : {std::pair{Call::open, EACCES}, std::pair{Call::read, EIO}}) {
        SCOPED_TRACE(std::strerror(error));
        TempHome home;
        const fs::path path = home.configHome() / "vorelo/suite.json";
        writeFile(path, "{\"settings\": {\"data.json\": {\"interval\": 45}}}\n");
        const std::string before = fingerprint(path);
        FailingFileCalls calls;
        calls.fail(call, error, "suite.json");
        FileDefaults suite(QString::fromStdString(path.string()), calls);
        EXPECT_TRUE(suite.keys().isEmpty());

        suite.set(QStringLiteral("onboarded"), true);
        EXPECT_EQ(fingerprint(path), before) << "never written over";
        EXPECT_TRUE(QDir(QString::fromStdString(path.parent_path().string())).entryList({QStringLiteral("*.damaged-*")}).isEmpty());
        ASSERT_TRUE(suite.saveProblem());

        // Readable again: what is in the file and the change made meanwhile are both kept.
        calls.heal();
        suite.retrySave();
        EXPECT_FALSE(suite.saveProblem());
        FileDefaults reread(QString::fromStdString(path.string()));
        EXPECT_EQ(reread.boolValue(QStringLiteral("onboarded")), true);
        EXPECT_TRUE(reread.data(QStringLiteral("settings")));
    }
}

// The real thing where the machine lets the test mount: a read-only folder and a full tmpfs.
TEST(FileDefaultsWrites, ARealReadOnlyFolderAndARealFullDisk)
{
    struct Case {
        const char *what;
        const char *options;
        std::function<void(const fs::path &)> afterFirstSave;
    };
    const Case cases[] = {
        {"read-only folder", "size=1m", [](const fs::path &folder) {
             ASSERT_EQ(::mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=1m"), 0);
         }},
        {"full tmpfs", "size=64k", [](const fs::path &folder) {
             writeFile(folder / "filler", "");
             const int fd = ::open((folder / "filler").c_str(), O_WRONLY);
             const std::string block(4096, 'x');
             while (::write(fd, block.data(), block.size()) > 0) {
             }
             ::close(fd);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        TempHome home;
        const fs::path folder = home.configHome() / "vorelo";
        if (!mountTmpfs(folder, c.options))
            GTEST_SKIP() << "mounting is not allowed here; the injected failures above stand in";
        const fs::path path = folder / "suite.json";
        {
            FileDefaults suite(QString::fromStdString(path.string()));
            suite.set(QStringLiteral("kept"), QString(2000, u'o'));
            const std::string old = readFile(path);
            c.afterFirstSave(folder);

            suite.set(QStringLiteral("kept"), QString(8000, u'n'));
            EXPECT_EQ(readFile(path), old);
            EXPECT_TRUE(temporaryFiles(folder).isEmpty());
            EXPECT_TRUE(suite.saveProblem());
            EXPECT_EQ(suite.string(QStringLiteral("kept")), QString(8000, u'n'));
        }
        ::umount2(folder.c_str(), MNT_DETACH);
    }
}

// Another writer's file is never touched: only temporary files that no writer holds and that are
// older than a minute go.
TEST(FileDefaultsWrites, OnlyStaleTemporaryFilesAreRemoved)
{
    TempHome home;
    const fs::path folder = home.configHome() / "vorelo";
    const auto make = [&](const char *name, int ageSeconds) {
        writeFile(folder / name, "partial");
        const timespec when[2] = {{::time(nullptr) - ageSeconds, 0}, {::time(nullptr) - ageSeconds, 0}};
        ::utimensat(AT_FDCWD, (folder / name).c_str(), when, 0);
    };
    make(".suite.json.tmp-killed", 3600);
    make(".suite.json.tmp-fresh", 0);
    make(".suite.json.tmp-writing", 3600);
    make(".other.json.tmp-killed", 3600);
    const int writer = ::open((folder / ".suite.json.tmp-writing").c_str(), O_RDONLY);
    ASSERT_EQ(::flock(writer, LOCK_EX), 0);

    FileDefaults suite(QString::fromStdString((folder / "suite.json").string()));
    EXPECT_FALSE(fs::exists(folder / ".suite.json.tmp-killed"));
    EXPECT_TRUE(fs::exists(folder / ".suite.json.tmp-fresh")) << "may be between its creation and its lock";
    EXPECT_TRUE(fs::exists(folder / ".suite.json.tmp-writing")) << "its writer holds it";
    EXPECT_TRUE(fs::exists(folder / ".other.json.tmp-killed")) << "another suite's";
    ::close(writer);
}
