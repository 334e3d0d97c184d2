// GNOME's per-application notification switch: the real gsettings tool on a settings file in a
// temporary home, and a stand-in tool that answers only when told, to show that nobody waits for it.
#include "platform/notifications/freedesktop/FreedesktopNotificationCenter.hpp"
#include "platform/notifications/gnome/GnomeNotificationSwitch.hpp"
#include "platform/notifications/tests/FakeNotificationServer.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TempHome.hpp"
#include "tests/support/WaitFor.hpp"

#include <QDBusConnection>
#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

using namespace vorelo;
using namespace vorelo::testing;

namespace {

// Sets an environment variable for one test.
class Variable {
public:
    Variable(const char *name, const QByteArray &value) : name_(name), old_(qgetenv(name)), had_(qEnvironmentVariableIsSet(name))
    {
        qputenv(name, value);
    }
    ~Variable()
    {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char *name_;
    QByteArray old_;
    bool had_;
};

const QString appId = QStringLiteral("app.vorelo.Vorelo");

TEST(GnomeNotificationSwitch, KeyedByTheDesktopIdAsGnomeSpellsIt)
{
    EXPECT_EQ(GnomeNotificationSwitch::settingsPath(appId), "/org/gnome/desktop/notifications/application/app-vorelo-vorelo/");
    EXPECT_EQ(GnomeNotificationSwitch::settingsPath("My_App 2"), "/org/gnome/desktop/notifications/application/my-app-2/");
}

TEST(GnomeNotificationSwitch, FollowsTheSettingOnGnomeOnly)
{
    if (!haveProgram("gsettings"))
        GTEST_SKIP() << "gsettings is not installed";
    TempHome home;
    Variable backend("GSETTINGS_BACKEND", "keyfile"); // a settings file inside the temporary home
    const QString key = "org.gnome.desktop.notifications.application:" + GnomeNotificationSwitch::settingsPath(appId);
    const auto gsettings = [&](const QStringList &args) {
        QProcess p;
        p.start("gsettings", args);
        return p.waitForFinished(20'000) && p.exitCode() == 0;
    };
    if (!gsettings({"get", key, "enable"}))
        GTEST_SKIP() << "the GNOME desktop schemas are not installed";

    const auto read = [&](GnomeNotificationSwitch &s) {
        std::optional<bool> off;
        s.read([&](bool o) { off = o; });
        EXPECT_TRUE(waitFor([&] { return off.has_value(); }, 20'000));
        return off;
    };
    GnomeNotificationSwitch notificationSwitch(appId);
    notificationSwitch.timeoutMs = 20'000; // a busy machine is slow to start the tool
    {
        Variable desktop("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
        EXPECT_EQ(read(notificationSwitch), false) << "unset: on, as GNOME has it";
        ASSERT_TRUE(gsettings({"set", key, "enable", "false"}));
        EXPECT_EQ(read(notificationSwitch), true);
        ASSERT_TRUE(gsettings({"set", key, "enable", "true"}));
        EXPECT_EQ(read(notificationSwitch), false);
        ASSERT_TRUE(gsettings({"set", key, "enable", "false"}));
    }
    Variable desktop("XDG_CURRENT_DESKTOP", "XFCE");
    bool answered = false;
    notificationSwitch.read([&](bool off) {
        answered = true;
        EXPECT_FALSE(off);
    });
    EXPECT_TRUE(answered) << "no such switch outside GNOME: on, at once";
}

// A gsettings that writes down each call and answers only once the test writes its answer.
class HeldTool : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile(dir / "gsettings", "#!/bin/sh\n"
                                     "echo \"$@\" >> \"$(dirname \"$0\")/calls\"\n"
                                     "while [ ! -e \"$(dirname \"$0\")/answer\" ]; do sleep 0.02; done\n"
                                     "cat \"$(dirname \"$0\")/answer\"\n");
        std::filesystem::permissions(dir / "gsettings", std::filesystem::perms::owner_all);
    }
    int calls() const
    {
        const std::string text = readFile(dir / "calls");
        return int(std::count(text.begin(), text.end(), '\n'));
    }

    TempHome home;
    std::filesystem::path dir = home.root() / "bin";
    Variable path{"PATH", QByteArray::fromStdString(dir.string()) + ':' + qgetenv("PATH")};
    Variable desktop{"XDG_CURRENT_DESKTOP", "GNOME"};
};

TEST_F(HeldTool, TheAnswerComesLaterAndReadsMeanwhileShareIt)
{
    GnomeNotificationSwitch notificationSwitch(appId);
    notificationSwitch.timeoutMs = 600'000;
    QList<bool> answers;
    notificationSwitch.read([&](bool off) { answers << off; });
    notificationSwitch.read([&](bool off) { answers << off; });
    // Both calls returned while the tool still waits: the event loop runs on meanwhile.
    EXPECT_TRUE(answers.isEmpty());
    ASSERT_TRUE(waitFor([&] { return calls() == 1; }, 20'000)) << "the tool did not start";
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_EQ(readFile(dir / "calls"),
              "get org.gnome.desktop.notifications.application:/org/gnome/desktop/notifications/application/"
              "app-vorelo-vorelo/ enable\n");

    writeFile(dir / "answer", "false\n");
    ASSERT_TRUE(waitFor([&] { return answers.size() == 2; }, 20'000));
    EXPECT_EQ(answers, (QList<bool>{true, true}));
    EXPECT_EQ(calls(), 1) << "one tool for both reads";

    // The next read asks again: a change made in Settings meanwhile counts.
    writeFile(dir / "answer", "true\n");
    notificationSwitch.read([&](bool off) { answers << off; });
    ASSERT_TRUE(waitFor([&] { return answers.size() == 3; }, 20'000));
    EXPECT_FALSE(answers.last());
    EXPECT_EQ(calls(), 2);
}

TEST_F(HeldTool, AToolThatNeverAnswersCountsAsOnAndTheNextReadAsksAgain)
{
    GnomeNotificationSwitch notificationSwitch(appId);
    notificationSwitch.timeoutMs = 300;
    std::optional<bool> off;
    notificationSwitch.read([&](bool o) { off = o; });
    ASSERT_TRUE(waitFor([&] { return off.has_value(); }, 20'000));
    EXPECT_FALSE(*off);

    writeFile(dir / "answer", "false\n");
    notificationSwitch.timeoutMs = 600'000;
    off.reset();
    notificationSwitch.read([&](bool o) { off = o; });
    ASSERT_TRUE(waitFor([&] { return off.has_value(); }, 20'000));
    EXPECT_TRUE(*off);
}

TEST_F(HeldTool, GoingAwayWhileTheToolRunsAnswersNobody)
{
    bool answered = false;
    {
        GnomeNotificationSwitch notificationSwitch(appId);
        notificationSwitch.read([&](bool) { answered = true; });
        ASSERT_TRUE(waitFor([&] { return calls() == 1; }, 20'000));
    }
    writeFile(dir / "answer", "false\n");
    waitFor([] { return false; }, 100);
    EXPECT_FALSE(answered);
}

// What the application uses: the center for this session asks GNOME's switch before it says that
// reminders may be posted as notifications.
TEST_F(HeldTool, TheSessionsCenterHonoursTheSwitch)
{
    writeFile(dir / "answer", "false\n");
    PrivateBus bus;
    FakeNotificationServer server(QString::fromStdString(bus.address()));
    ASSERT_TRUE(server.registered);
    auto client = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), "switch-client");
    auto center = FreedesktopNotificationCenter::forThisSession(client, "Vorelo", appId);
    const auto status = [&] {
        std::optional<NotificationAuthorization> result;
        center->authorizationStatus([&](NotificationAuthorization s) { result = s; });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }, 20'000));
        return result;
    };
    EXPECT_EQ(status(), NotificationAuthorization::denied);
    EXPECT_EQ(calls(), 1);
    writeFile(dir / "answer", "true\n");
    EXPECT_EQ(status(), NotificationAuthorization::authorized);
    center.reset();
    QDBusConnection::disconnectFromBus("switch-client");
}

} // namespace
