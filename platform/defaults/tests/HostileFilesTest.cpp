// Damaged and hostile files where the suite should be: each gets a clear outcome at once, costs
// bounded memory, and is never written over.
#include "platform/defaults/file/FileDefaults.hpp"
#include "platform/defaults/tests/HostileFiles.hpp"
#include "tests/support/TempHome.hpp"

#include <QDir>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace vorelo;
using namespace vorelo::testing;
namespace fs = std::filesystem;

namespace {

QStringList leftovers(const fs::path &path, const char *pattern)
{
    return QDir(QString::fromStdString(path.parent_path().string()))
        .entryList({QString::fromStdString(path.filename().string()) + QLatin1String(pattern)},
                   QDir::Files | QDir::Hidden | QDir::System);
}

long peakKilobytes()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

} // namespace

TEST(FileDefaultsHostile, EachFileGetsAClearOutcomeAndIsNeverWrittenOver)
{
    using Outcome = HostileFile::Outcome;
    for (const HostileFile &c : hostileFiles()) {
        SCOPED_TRACE(c.name);
        TempHome home;
        const fs::path path = home.configHome() / "vorelo/defaults.json";
        if (!c.make(path)) {
            std::cout << "[ SKIPPED  ] " << c.name << ": cannot be made here\n";
            continue;
        }
        const std::string before = fingerprint(path);
        // Only what is safe to read: no FIFO, no device, nothing huge.
        std::error_code error;
        const std::string beforeText =
            fs::is_regular_file(path, error) && fs::file_size(path, error) < 1024 * 1024 ? readFile(path) : std::string();
        const long peakBefore = peakKilobytes();

        FileDefaults suite(QString::fromStdString(path.string()));
        // Nothing is read whole that is not ours: /dev/zero and 100 MB stay on disk.
        EXPECT_LT(peakKilobytes() - peakBefore, 64 * 1024);
        switch (c.outcome) {
        case Outcome::loads:
            EXPECT_TRUE(suite.data(QStringLiteral("settings")));
            break;
        case Outcome::damaged: {
            EXPECT_TRUE(suite.keys().isEmpty());
            const QStringList aside = leftovers(path, ".damaged-*");
            ASSERT_EQ(aside.size(), 1);
            EXPECT_EQ(readFile(path.parent_path() / aside[0].toStdString()), beforeText) << "kept byte for byte";
            break;
        }
        case Outcome::leftAlone:
            EXPECT_TRUE(suite.keys().isEmpty()) << "defaults in memory";
            EXPECT_EQ(fingerprint(path), before);
            EXPECT_TRUE(leftovers(path, ".damaged-*").isEmpty());
            break;
        }

        suite.set(QStringLiteral("onboarded"), true);
        EXPECT_EQ(suite.boolValue(QStringLiteral("onboarded")), true) << "the change holds in memory";
        EXPECT_TRUE(leftovers(path, ".tmp-*").isEmpty());
        if (c.outcome == Outcome::leftAlone) {
            EXPECT_EQ(fingerprint(path), before) << "never written over";
            ASSERT_TRUE(suite.saveProblem()) << "and the failed save is reported";
            EXPECT_TRUE(suite.saveProblem()->contains(QString::fromStdString(c.reason))) << suite.saveProblem()->toStdString();
            continue;
        }
        EXPECT_FALSE(suite.saveProblem());
        FileDefaults reread(QString::fromStdString(path.string()));
        EXPECT_EQ(reread.boolValue(QStringLiteral("onboarded")), true);
        EXPECT_EQ(reread.value(QStringLiteral("settings")), suite.value(QStringLiteral("settings")));
        // Nested values are written without indentation piling up: the file grows with its contents.
        EXPECT_LT(readFile(path).size(), 2 * beforeText.size() + 200);
        if (c.name == "a link to a suite elsewhere") {
            ASSERT_TRUE(fs::is_symlink(path)) << "the link stays";
            EXPECT_EQ(fs::read_symlink(path), "../dotfiles/suite.json");
            EXPECT_TRUE(leftovers(home.configHome() / "dotfiles/suite.json", ".tmp-*").isEmpty());
        }
    }
}

// A FIFO renamed over the file while the suite runs is noticed without waiting on it.
TEST(FileDefaultsHostile, AFifoSwappedInLaterIsNeverOpenedForReading)
{
    TempHome home;
    const fs::path path = home.configHome() / "vorelo/defaults.json";
    FileDefaults suite(QString::fromStdString(path.string()));
    suite.set(QStringLiteral("a"), qint64(1));
    ASSERT_EQ(::mkfifo((home.root() / "fifo").c_str(), 0600), 0);
    fs::rename(home.root() / "fifo", path);

    // Before the folder's change is even noticed, the next save sees what is there.
    suite.set(QStringLiteral("a"), qint64(2));
    EXPECT_TRUE(fs::is_fifo(path)) << "never replaced";
    EXPECT_TRUE(suite.saveProblem());
    EXPECT_EQ(suite.integer(QStringLiteral("a")), 2);
    suite.retrySave();
    EXPECT_TRUE(fs::is_fifo(path));
}
