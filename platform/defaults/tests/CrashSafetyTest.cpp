// A writer killed at random moments never leaves a broken or mixed suite behind.
#include "platform/defaults/file/FileDefaults.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TempHome.hpp"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <csignal>
#include <gtest/gtest.h>
#include <random>
#include <thread>

using namespace vorelo;
using namespace vorelo::testing;

TEST(FileDefaultsCrash, KilledWriterLeavesAWholeWrittenState)
{
    TempHome home;
    const QString path = QString::fromStdString((home.configHome() / "crash/suite.json").string());
    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> delayMicros(0, 30000);
    qint64 lastSeen = 0;
    for (int round = 0; round < 60; ++round) {
        Subprocess writer({VORELO_CRASH_WRITER, path.toStdString()});
        ASSERT_EQ(writer.readLine(), std::optional<std::string>("ready")) << "round " << round;
        std::this_thread::sleep_for(std::chrono::microseconds(delayMicros(random)));
        writer.stop(SIGKILL);

        FileDefaults suite(path);
        const QStringList damaged = QDir(QFileInfo(path).absolutePath()).entryList({QStringLiteral("*.damaged-*")});
        ASSERT_TRUE(damaged.isEmpty()) << "round " << round << ": the file did not parse";
        const auto state = suite.data(QStringLiteral("state"));
        ASSERT_TRUE(state) << "round " << round;
        const QJsonObject record = QJsonDocument::fromJson(*state).object();
        const qint64 n = record.value(QStringLiteral("n")).toInteger();
        const QString expectedFill(int(n % 97) * 300, QChar(char16_t(u'a' + n % 26)));
        ASSERT_EQ(record.value(QStringLiteral("fill")).toString(), expectedFill) << "round " << round << " state " << n;
        ASSERT_GE(n, lastSeen) << "a state went back";
        lastSeen = n;
    }
    // Each writer wrote a state before it said "ready"; how many more it managed before the kill
    // depends on how busy the machine is.
    EXPECT_GE(lastSeen, 60);
}
