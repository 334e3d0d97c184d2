// kill -9 of the installing process at random moments: a runnable release is always left.
#include "tests/support/Subprocess.hpp"
#include "updates/tests/InstallFixture.hpp"
#include "updates/tests/TestArchive.hpp"
#include "updates/tests/TestSigning.hpp"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <random>
#include <thread>

using namespace vorelo::updates::testing;
using vorelo::testing::Subprocess;

namespace {

constexpr int shards = 5;
constexpr int killsPerShard = 12; // 60 in all

class InstallCrash : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override
    {
        // The helper is killed mid-way; its leak report would only cost time. (Read by the children.)
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        // A release big enough that the kill lands in every step: unpacking, flushing, moving, switching.
        auto entries = releaseEntries("2.0.0", {"vorelo", "vorelo-widget"});
        std::mt19937 bytes(42);
        for (int i = 0; i < 40; ++i) {
            std::string data(24 * 1024, '\0');
            for (char &c : data)
                c = char(bytes());
            entries.push_back({TestEntry::Type::file, "./share/vorelo/data/" + std::to_string(i) + ".bin", data, 0644});
        }
        archive = dir.filePath("release.tar.gz");
        writeArchive(archive, entries, "gzip");
        const TestSigningKey key = TestSigningKey::generate();
        signature = key.signFile(archive).toBase64().toStdString();
        publicKey = key.publicKey().toBase64().toStdString();
    }

    // A fresh copy of the installed old release, plain (cmake --install) or versioned (updated before).
    QString freshPrefix(int run)
    {
        const QString prefix = dir.filePath(QStringLiteral("run-%1").arg(run));
        if (run % 2 == 0) {
            installPlain(prefix, "1.0.0", {"vorelo", "vorelo-widget"});
            return prefix + "/bin/vorelo";
        }
        installVersioned(prefix, "1.0.0", {"vorelo", "vorelo-widget"});
        return prefix + "/lib/vorelo/1.0.0/bin/vorelo";
    }

    // Waits for the end of its output, then for its status.
    static int finish(Subprocess &install)
    {
        while (install.readLine(std::chrono::seconds(120))) {
        }
        return install.stop(0);
    }

    std::unique_ptr<Subprocess> startInstall(const QString &program)
    {
        return std::make_unique<Subprocess>(std::vector<std::string>{
            VORELO_INSTALL_HELPER, archive.toStdString(), signature, publicKey, program.toStdString(), "1.0.0", "2.0.0"});
    }

    QTemporaryDir dir;
    QString archive;
    std::string signature, publicKey;
};

} // namespace

TEST_P(InstallCrash, KillAtAnyMomentLeavesARunnableRelease)
{
    // How long an install takes here, so the kills spread over all of it.
    const int timedRun = 1000 + 2 * GetParam();
    const QString timed = freshPrefix(timedRun);
    QElapsedTimer clock;
    clock.start();
    auto whole = startInstall(timed);
    ASSERT_EQ(finish(*whole), 0) << "an uninterrupted install fails";
    const auto duration = clock.elapsed();
    ASSERT_EQ(runProgram(dir.filePath(QStringLiteral("run-%1/bin/vorelo").arg(timedRun))), "2.0.0");

    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<int> moment(0, int(duration * 11 / 10));
    int sawOld = 0, sawNew = 0;
    for (int i = 0; i < killsPerShard; ++i) {
        const int run = GetParam() * killsPerShard + i;
        const QString program = freshPrefix(run);
        const QString prefix = dir.filePath(QStringLiteral("run-%1").arg(run));
        auto install = startInstall(program);
        std::this_thread::sleep_for(std::chrono::milliseconds(moment(random)));
        install->stop(SIGKILL);

        const QString runs = runProgram(prefix + "/bin/vorelo");
        EXPECT_TRUE(runs == "1.0.0" || runs == "2.0.0") << "run " << run << ": bin/vorelo gives " << runs.toStdString();
        EXPECT_TRUE(runProgram(prefix + "/bin/vorelo-widget").endsWith(".0.0")) << "run " << run;
        (runs == "2.0.0" ? sawNew : sawOld)++;

        // The next attempt starts from what the killed one left and completes (checked on every
        // third run, which keeps the test quick).
        if (i % 3 != 0)
            continue;
        auto again = startInstall(program);
        EXPECT_EQ(finish(*again), 0) << "run " << run << ": the install after a kill fails";
        EXPECT_EQ(runProgram(prefix + "/bin/vorelo"), "2.0.0") << "run " << run;
    }
    RecordProperty("killsThatLeftTheOldRelease", sawOld);
    RecordProperty("killsThatLeftTheNewRelease", sawNew);
}

INSTANTIATE_TEST_SUITE_P(Shards, InstallCrash, ::testing::Range(0, shards));
