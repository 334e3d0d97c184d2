// The update test mode trusts the test signing key, whose private half is in the repository: a build
// has it only when asked for by name, and never together with a real feed or a release build type.
#include "tests/support/Subprocess.hpp"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace vorelo::testing {
namespace {

// Runs cmake with these arguments; true when it exits with 0.
bool cmake(const std::vector<std::string> &arguments)
{
    std::vector<std::string> argv{VORELO_CMAKE_COMMAND};
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    Subprocess run(argv);
    while (run.readLine(std::chrono::minutes(5))) {
    }
    const int status = run.stop(0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(UpdateTestingMode, ADefaultConfigureLeavesItOff)
{
    // A build folder configured as a user would, with no build type and no options.
    QTemporaryDir build;
    const std::string source = qEnvironmentVariable("VORELO_SOURCE_DIR").toStdString();
    ASSERT_TRUE(cmake({"-S", source, "-B", build.path().toStdString(), "-G", "Ninja"}));
    QFile cache(build.filePath(QStringLiteral("CMakeCache.txt")));
    ASSERT_TRUE(cache.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(cache.readAll());
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("^VORELO_BUILD_TESTS:BOOL=ON$"),
                                                 QRegularExpression::MultilineOption)));
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("^VORELO_UPDATE_TESTING:BOOL=OFF$"),
                                                 QRegularExpression::MultilineOption)));
}

TEST(UpdateTestingMode, IsRefusedWhereTheBuildCouldReachUsers)
{
    struct Case {
        const char *feed;
        const char *buildType;
        bool accepted;
    };
    const Case cases[] = {
        {"", "", true},
        {"", "Debug", true},
        {"https://127.0.0.1:8443/linux/releases.json", "", true},
        {"https://[::1]/releases.json", "Debug", true},
        {"https://vorelo.app/linux/releases.json", "", false},
        {"https://127.0.0.1.example.com/releases.json", "", false},
        {"http://127.0.0.1/releases.json", "", false},
        {"", "Release", false},
        {"", "relwithdebinfo", false},
        {"", "MinSizeRel", false},
    };
    QTemporaryDir work;
    const QString script = work.filePath(QStringLiteral("check.cmake"));
    for (const Case &c : cases) {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QStringLiteral("include(\"%1/cmake/VoreloUpdateTesting.cmake\")\n"
                                  "vorelo_check_update_testing(\"%2\" \"%3\")\n")
                       .arg(qEnvironmentVariable("VORELO_SOURCE_DIR"), QString::fromLatin1(c.feed),
                            QString::fromLatin1(c.buildType))
                       .toUtf8());
        file.close();
        EXPECT_EQ(cmake({"-P", script.toStdString()}), c.accepted) << c.feed << " " << c.buildType;
    }
}

} // namespace
} // namespace vorelo::testing
