// GNOME's per-application notification switch: the real gsettings tool on a settings file in a
// temporary home, and a stand-in tool that answers only when told, to show that nobody waits for it.
#include "platform/notifications/freedesktop/FreedesktopNotificationCenter.hpp"
#include "platform/notifications/gnome/GnomeNotificationSwitch.hpp"
#include "platform/notifications/tests/FakeNotificationServer.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/ScopedEnvironment.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TempHome.hpp"
#include "tests/support/WaitFor.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QStringList>
#include <filesystem>
#include <gtest/gtest.h>
#include <optional>

using namespace vorelo;
using namespace vorelo::testing;

namespace {

// The id whose GNOME settings folder every test here watches or reads; settingsPath turns it into
// "app-vorelo-vorelo".
const QString appId = QStringLiteral("app.vorelo.Vorelo");

TEST(GnomeNotificationSwitch, KeyedByTheDesktopIdAsGnomeSpellsIt)
{
    // Lowercased, with dots turned into dashes, as a folder with a trailing slash under GNOME's
    // per-application notification path.
    EXPECT_EQ(GnomeNotificationSwitch::settingsPath(appId), "/org/gnome/desktop/notifications/application/app-vorelo-vorelo/");
    // Underscores and spaces become dashes as well, so "My_App 2" maps to the folder "my-app-2".
    EXPECT_EQ(GnomeNotificationSwitch::settingsPath("My_App 2"), "/org/gnome/desktop/notifications/application/my-app-2/");
}

TEST(GnomeNotificationSwitch, FollowsTheSettingOnGnomeOnly)
{
    // The test runs the real tool, so it skips rather than fails where the tool is absent.
    if (!haveProgram("gsettings"))
        GTEST_SKIP() << "gsettings is not installed";
    TempHome home;
    // With the keyfile backend gsettings needs no dconf service on a bus.
    ScopedEnvironment backend("GSETTINGS_BACKEND", "keyfile"); // a settings file inside the temporary home
    // A relocatable schema is addressed as "schema:path", here the schema joined to this
    // application's folder.
    const QString key = "org.gnome.desktop.notifications.application:" + GnomeNotificationSwitch::settingsPath(appId);
    // Runs gsettings to the end; true only if it finished within 20 seconds with exit code 0.
    const auto gsettings = [&](const QStringList &args) {
        QProcess p;
        p.start("gsettings", args);
        return p.waitForFinished(20'000) && p.exitCode() == 0;
    };
    // A get that fails here means the schema is not known, which is not a fault of the switch.
    if (!gsettings({"get", key, "enable"}))
        GTEST_SKIP() << "the GNOME desktop schemas are not installed";

    // read answers through its callback, possibly later; this waits up to 20 seconds and returns
    // nullopt if no answer came, after failing the expectation.
    const auto read = [&](GnomeNotificationSwitch &s) {
        std::optional<bool> off;
        s.read([&](bool o) { off = o; });
        EXPECT_TRUE(waitFor([&] { return off.has_value(); }, 20'000));
        return off;
    };
    GnomeNotificationSwitch notificationSwitch(appId);
    notificationSwitch.timeoutMs = 20'000; // a busy machine is slow to start the tool
    {
        // GNOME is not the first name in this colon-separated list, so the switch has to find it
        // among the others.
        ScopedEnvironment desktop("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
        // The callback gets "off": false means notifications are allowed, which is what an unset
        // key gives.
        EXPECT_EQ(read(notificationSwitch), false) << "unset: on, as GNOME has it";
        ASSERT_TRUE(gsettings({"set", key, "enable", "false"}));
        // Each read after a set returns the newly written value, so no earlier answer is kept
        // between reads.
        EXPECT_EQ(read(notificationSwitch), true);
        ASSERT_TRUE(gsettings({"set", key, "enable", "true"}));
        EXPECT_EQ(read(notificationSwitch), false);
        // Left off on purpose, so the block below shows that outside GNOME the stored value is not
        // consulted.
        ASSERT_TRUE(gsettings({"set", key, "enable", "false"}));
    }
    ScopedEnvironment desktop("XDG_CURRENT_DESKTOP", "XFCE");
    bool answered = false;
    // The answer must come inside read itself: answered is checked right after, with no waiting.
    notificationSwitch.read([&](bool off) {
        answered = true;
        EXPECT_FALSE(off);
    });
    EXPECT_TRUE(answered) << "no such switch outside GNOME: on, at once";
}

// dconf's announcement of a write, as its service sends it on the session bus.
void announceWrite(QDBusConnection &from, const QString &prefix, const QStringList &changes)
{
    // dconf's writer path and interface; the arguments are the written prefix, the changed names
    // relative to it, and a tag.
    auto msg = QDBusMessage::createSignal("/ca/desrt/dconf/Writer/user", "ca.desrt.dconf.Writer", "Notify");
    msg << prefix << changes << QString("tag");
    from.send(msg);
}

// Spelled out rather than taken from settingsPath, so a change there shows up as failures here
// too.
const QString switchFolder = "/org/gnome/desktop/notifications/application/app-vorelo-vorelo/";

TEST(GnomeNotificationSwitch, MovesWithWritesAtOrAboveItsKeyFromDconfOnly)
{
    // A private bus lets this connection own dconf's well-known name without meeting a real dconf.
    PrivateBus bus;
    const QString address = QString::fromStdString(bus.address());
    auto dconf = QDBusConnection::connectToBus(address, "fake-dconf");
    // The switch tells dconf's announcements apart by their sender owning this name; the last case
    // sends the same write from a connection that does not own it.
    ASSERT_TRUE(dconf.registerService("ca.desrt.dconf"));
    auto other = QDBusConnection::connectToBus(address, "other-writer");
    auto client = QDBusConnection::connectToBus(address, "switch-watcher");
    {
        GnomeNotificationSwitch notificationSwitch(appId);
        // Only a watching switch emits moved.
        ASSERT_TRUE(notificationSwitch.watch(client));
        int moves = 0;
        QObject::connect(&notificationSwitch, &GnomeNotificationSwitch::moved, [&] { ++moves; });
        // Another application's switch on the same connection: once it has heard a write of its
        // own sent after a case, the case has been heard too.
        const QString sentinelId = "org.example.Sentinel";
        GnomeNotificationSwitch sentinel(sentinelId);
        ASSERT_TRUE(sentinel.watch(client));
        int sentinelMoves = 0;
        QObject::connect(&sentinel, &GnomeNotificationSwitch::moved, [&] { ++sentinelMoves; });
        // Returns how many times the main switch moved for one announced write, once the write is
        // known to have been delivered.
        const auto movesFor = [&](QDBusConnection &from, const QString &prefix, const QStringList &changes) {
            const int before = moves;
            const int heard = sentinelMoves;
            announceWrite(from, prefix, changes);
            // The bus has passed the case on once it answers its sender.
            from.call(QDBusMessage::createMethodCall("org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                     "org.freedesktop.DBus.Peer", "Ping"));
            // Always sent from dconf, whichever connection sent the case, so the sentinel moves
            // once per call.
            announceWrite(dconf, GnomeNotificationSwitch::settingsPath(sentinelId) + "enable", {""});
            // Without this wait the count could be read before the case arrived and a missing move
            // would pass.
            EXPECT_TRUE(waitFor([&] { return sentinelMoves > heard; }));
            return moves - before;
        };
        // what names the case on failure; prefix and changes are as in the Notify signal; moves is
        // the expected count.
        struct Case {
            const char *what;
            QString prefix;
            QStringList changes;
            int moves;
        };
        // A write moves the switch when it names the enable key, names it among several keys of
        // its folder (still one move), or names with "" a folder above it. A different key, an
        // application whose folder merely starts with the same name, and folders elsewhere give no
        // move.
        const Case cases[] = {
            {"the key", switchFolder + "enable", {""}, 1},
            {"keys of its folder at once", switchFolder, {"show-banners", "enable"}, 1},
            {"every application's settings reset", "/org/gnome/desktop/notifications/", {""}, 1},
            {"everything loaded", "/", {""}, 1},
            {"another key of its folder", switchFolder, {"show-banners"}, 0},
            {"another application", "/org/gnome/desktop/notifications/application/app-vorelo-vorelo-beta/enable", {""}, 0},
            {"elsewhere", "/org/gnome/desktop/interface/", {"enable-animations", ""}, 0},
        };
        for (const Case &c : cases)
            EXPECT_EQ(movesFor(dconf, c.prefix, c.changes), c.moves) << c.what;
        // Same write as the first case, but its sender does not own dconf's name.
        EXPECT_EQ(movesFor(other, switchFolder + "enable", {""}), 0) << "another sender is not dconf";
    }
    // After the block, so both switches are gone before the connection they watch is closed.
    QDBusConnection::disconnectFromBus("switch-watcher");
    QDBusConnection::disconnectFromBus("other-writer");
    QDBusConnection::disconnectFromBus("fake-dconf");
}

// The real thing: GNOME's settings in dconf, whose service runs on a private session bus, changed
// with gsettings while the session's center runs against a notification server on that bus.
TEST(GnomeNotificationSwitch, TheSessionsCenterFollowsTheRealSwitchWhileRunning)
{
    // The private bus is given this directory, so it can start dconf's service on demand.
    const std::filesystem::path services = "/usr/share/dbus-1/services";
    if (!haveProgram("gsettings") || !std::filesystem::exists(services / "ca.desrt.dconf.service"))
        GTEST_SKIP() << "gsettings or dconf's service is not installed";
    TempHome home;
    // dconf uses the runtime directory, which is made here, owner-only, inside the temporary home.
    std::filesystem::create_directories(home.root() / "run");
    std::filesystem::permissions(home.root() / "run", std::filesystem::perms::owner_all);
    ScopedEnvironment environment;
    environment.set("XDG_RUNTIME_DIR", (home.root() / "run").string());
    // Through dconf, each write by gsettings goes through its service, which announces it on the
    // bus.
    environment.set("GSETTINGS_BACKEND", "dconf");
    environment.set("XDG_CURRENT_DESKTOP", "GNOME");
    PrivateBus bus({services}); // dconf's service starts on the first write, with this environment
    // So that gsettings, and the dconf it causes to start, reach this bus as their session bus.
    bus.makeSessionBus();
    const QString key = "org.gnome.desktop.notifications.application:" + switchFolder;
    const auto gsettings = [&](const QStringList &args) {
        QProcess p;
        p.start("gsettings", args);
        return p.waitForFinished(20'000) && p.exitCode() == 0;
    };
    // The first write also starts dconf; a failure here means the schemas are missing.
    if (!gsettings({"set", key, "enable", "true"}))
        GTEST_SKIP() << "the GNOME desktop schemas are not installed";

    FakeNotificationServer server(QString::fromStdString(bus.address()));
    ASSERT_TRUE(server.registered);
    auto client = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), "real-switch-client");
    // With XDG_CURRENT_DESKTOP set to GNOME, the center for this session consults GNOME's switch.
    auto center = FreedesktopNotificationCenter::forThisSession(client, "Vorelo", appId);
    QStringList undelivered;
    int changes = 0;
    QObject::connect(center.get(), &NotificationCenter::undelivered,
                     [&](const NotificationRequest &r) { undelivered << r.title; });
    // Counts the center's authorization changes, so each write below can be waited for.
    QObject::connect(center.get(), &NotificationCenter::authorizationChanged, [&] { ++changes; });
    const auto status = [&] {
        std::optional<NotificationAuthorization> result;
        center->authorizationStatus([&](NotificationAuthorization s) { result = s; });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
        return result;
    };
    EXPECT_EQ(status(), NotificationAuthorization::authorized);
    // Posted while the switch is on, it reaches the server.
    center->add({"tamble", "Time to stand up", "b", "stand", true});
    ASSERT_TRUE(waitFor([&] { return server.notified.size() == 1; }));

    ASSERT_TRUE(gsettings({"set", key, "enable", "false"}));
    // Nothing asks here: the center hears dconf's announcement of the write.
    ASSERT_TRUE(waitFor([&] { return changes == 1; })) << "the switch turned off was not noticed";
    EXPECT_EQ(undelivered, QStringList{"Time to stand up"}) << "the reminder GNOME hid comes back";
    // The notification already shown is closed on the server by the id it was given.
    EXPECT_TRUE(waitFor([&] { return server.closed == QList<uint>{server.notified[0].id}; }));
    EXPECT_EQ(status(), NotificationAuthorization::denied);
    // While off, a new reminder is reported undelivered and never sent to the server.
    center->add({"tamble", "while off", "b", "stand", true});
    ASSERT_TRUE(waitFor([&] { return undelivered.size() == 2; }));
    EXPECT_EQ(server.notified.size(), 1);

    // Turning the switch back on restores authorization and delivery.
    ASSERT_TRUE(gsettings({"set", key, "enable", "true"}));
    ASSERT_TRUE(waitFor([&] { return changes == 2; })) << "the switch turned on was not noticed";
    EXPECT_EQ(status(), NotificationAuthorization::authorized);
    center->add({"tamble", "on again", "b", "stand", true});
    ASSERT_TRUE(waitFor([&] { return server.notified.size() == 2; }));
    // The center goes before the connection it uses is closed.
    center.reset();
    QDBusConnection::disconnectFromBus("real-switch-client");
}

// A gsettings that writes down each call and answers only once the test writes its answer.
class HeldTool : public ::testing::Test {
protected:
    // Puts the held tool first on PATH, so the switch runs it instead of gsettings. Each run
    // appends its arguments as one line to calls, then checks every 0.02 s for answer and prints
    // it once it exists.
    void SetUp() override
    {
        environment.prependPath(dir.string());
        // Outside GNOME the switch would answer without running the tool.
        environment.set("XDG_CURRENT_DESKTOP", "GNOME");
        writeFile(dir / "gsettings", "#!/bin/sh\n"
                                     "echo \"$@\" >> \"$(dirname \"$0\")/calls\"\n"
                                     "while [ ! -e \"$(dirname \"$0\")/answer\" ]; do sleep 0.02; done\n"
                                     "cat \"$(dirname \"$0\")/answer\"\n");
        // Makes the script executable for its owner.
        std::filesystem::permissions(dir / "gsettings", std::filesystem::perms::owner_all);
    }
    // One line per run, so this counts the times the tool was started.
    int calls() const
    {
        const std::string text = readFile(dir / "calls");
        return int(std::count(text.begin(), text.end(), '\n'));
    }

    // Declared before dir, which is built from it, and before environment.
    TempHome home;
    std::filesystem::path dir = home.root() / "bin";
    ScopedEnvironment environment;
};

TEST_F(HeldTool, TheAnswerComesLaterAndReadsMeanwhileShareIt)
{
    GnomeNotificationSwitch notificationSwitch(appId);
    // Long enough that no read here times out.
    notificationSwitch.timeoutMs = 600'000;
    QList<bool> answers;
    notificationSwitch.read([&](bool off) { answers << off; });
    notificationSwitch.read([&](bool off) { answers << off; });
    // Both calls returned while the tool still waits: the event loop runs on meanwhile.
    EXPECT_TRUE(answers.isEmpty());
    // Two reads, one run of the tool.
    ASSERT_TRUE(waitFor([&] { return calls() == 1; }, 20'000)) << "the tool did not start";
    EXPECT_TRUE(answers.isEmpty());
    EXPECT_EQ(readFile(dir / "calls"),
              "get org.gnome.desktop.notifications.application:/org/gnome/desktop/notifications/application/"
              "app-vorelo-vorelo/ enable\n");

    // "false" for enable means off, so both waiting reads get true.
    writeFile(dir / "answer", "false\n");
    ASSERT_TRUE(waitFor([&] { return answers.size() == 2; }, 20'000));
    EXPECT_EQ(answers, (QList<bool>{true, true}));
    EXPECT_EQ(calls(), 1) << "one tool for both reads";

    // The next read asks again: a change made in Settings meanwhile counts.
    writeFile(dir / "answer", "true\n");
    notificationSwitch.read([&](bool off) { answers << off; });
    ASSERT_TRUE(waitFor([&] { return answers.size() == 3; }, 20'000));
    EXPECT_FALSE(answers.last());
    // A second run: no answer is reused once delivered.
    EXPECT_EQ(calls(), 2);
}

// A read that began before the switch moved may have read the old value: one asked for after the
// move runs the tool again.
TEST_F(HeldTool, AReadAfterAMoveIsNotAnsweredFromBeforeIt)
{
    PrivateBus bus;
    auto dconf = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), "held-dconf");
    ASSERT_TRUE(dconf.registerService("ca.desrt.dconf"));
    auto client = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), "held-watcher");
    {
        GnomeNotificationSwitch notificationSwitch(appId);
        notificationSwitch.timeoutMs = 600'000;
        ASSERT_TRUE(notificationSwitch.watch(client));
        bool moved = false;
        QObject::connect(&notificationSwitch, &GnomeNotificationSwitch::moved, [&] { moved = true; });
        QList<bool> before, after;
        notificationSwitch.read([&](bool off) { before << off; });
        // The first read is now pending on a running tool.
        ASSERT_TRUE(waitFor([&] { return calls() == 1; }, 20'000)) << "the tool did not start";
        announceWrite(dconf, switchFolder + "enable", {""});
        ASSERT_TRUE(waitFor([&] { return moved; }));
        // Asked after the move, this read must not join the run started before it.
        notificationSwitch.read([&](bool off) { after << off; });

        writeFile(dir / "answer", "false\n");
        ASSERT_TRUE(waitFor([&] { return !before.isEmpty() && !after.isEmpty(); }, 20'000));
        // Two runs; both answer from the same file, so both get true.
        EXPECT_EQ(calls(), 2);
        EXPECT_EQ(before, QList<bool>{true});
        EXPECT_EQ(after, QList<bool>{true});
    }
    QDBusConnection::disconnectFromBus("held-watcher");
    QDBusConnection::disconnectFromBus("held-dconf");
}

TEST_F(HeldTool, AToolThatNeverAnswersCountsAsOnAndTheNextReadAsksAgain)
{
    GnomeNotificationSwitch notificationSwitch(appId);
    // The held tool never answers without the file, so this read times out.
    notificationSwitch.timeoutMs = 300;
    std::optional<bool> off;
    notificationSwitch.read([&](bool o) { off = o; });
    ASSERT_TRUE(waitFor([&] { return off.has_value(); }, 20'000));
    // A timed-out read counts as on.
    EXPECT_FALSE(*off);

    writeFile(dir / "answer", "false\n");
    notificationSwitch.timeoutMs = 600'000;
    off.reset();
    // The earlier timeout is not remembered: this read runs the tool again and gets the answer now
    // waiting.
    notificationSwitch.read([&](bool o) { off = o; });
    ASSERT_TRUE(waitFor([&] { return off.has_value(); }, 20'000));
    EXPECT_TRUE(*off);
}

TEST_F(HeldTool, GoingAwayWhileTheToolRunsAnswersNobody)
{
    bool answered = false;
    {
        GnomeNotificationSwitch notificationSwitch(appId);
        // The switch is destroyed while its tool still runs.
        notificationSwitch.read([&](bool) { answered = true; });
        ASSERT_TRUE(waitFor([&] { return calls() == 1; }, 20'000));
    }
    writeFile(dir / "answer", "false\n");
    // Only runs the event loop for 100 ms, giving a late answer the chance to arrive.
    waitFor([] { return false; }, 100);
    EXPECT_FALSE(answered);
}

// What the application uses: the center for this session asks GNOME's switch before it says that
// reminders may be posted as notifications.
TEST_F(HeldTool, TheSessionsCenterHonoursTheSwitch)
{
    // Written before the center asks, so the tool answers at once.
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
    // enable false in GNOME means the center reports notifications as denied.
    EXPECT_EQ(status(), NotificationAuthorization::denied);
    EXPECT_EQ(calls(), 1);
    writeFile(dir / "answer", "true\n");
    // This status runs the tool again and sees the new answer.
    EXPECT_EQ(status(), NotificationAuthorization::authorized);
    center.reset();
    QDBusConnection::disconnectFromBus("switch-client");
}

} // namespace
