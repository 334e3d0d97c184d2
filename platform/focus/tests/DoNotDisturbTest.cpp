/*
 * Tests each Do-Not-Disturb source in its own setting: notification servers on a private D-Bus
 * session, gsettings with a key-file backend, and the merging source with manually set children.
 * Each server is exported on its own connection, so dropping that connection makes the service
 * name vanish as a real server exit would.
 */
#include "platform/focus/AnyDoNotDisturb.hpp"
#include "platform/focus/freedesktop/NotificationInhibited.hpp"
#include "platform/focus/gnome/GnomeShowBanners.hpp"
#include "platform/focus/test/ManualDoNotDisturb.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TempHome.hpp"
#include "tests/support/WaitFor.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <gtest/gtest.h>

using namespace vorelo;
using vorelo::testing::waitFor;

namespace {

// A notification server that offers only the Inhibited property.
class InhibitingServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
    Q_PROPERTY(bool Inhibited READ inhibited)
public:
    bool inhibited() const { return inhibited_; }
    // Sends PropertiesChanged with the new value, or with the property only invalidated when
    // sendValue is false, which makes the client read it again through Get.
    void setInhibited(QDBusConnection bus, bool on, bool sendValue = true)
    {
        inhibited_ = on;
        auto signal = QDBusMessage::createSignal(QStringLiteral("/org/freedesktop/Notifications"),
                                                 QStringLiteral("org.freedesktop.DBus.Properties"),
                                                 QStringLiteral("PropertiesChanged"));
        QVariantMap changed;
        QStringList invalidated;
        if (sendValue)
            changed.insert(QStringLiteral("Inhibited"), on);
        else
            invalidated << QStringLiteral("Inhibited");
        // The body follows the Properties signal's order: interface name, changed map, invalidated
        // names.
        signal << QStringLiteral("org.freedesktop.Notifications") << changed << invalidated;
        bus.send(signal);
    }

private:
    bool inhibited_ = false;
};

// An older server without the property.
class PlainServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public slots:
    // Gives the server a callable method while exporting no Inhibited property, so the client's
    // Get fails.
    QStringList GetCapabilities() { return {}; }
};

struct ServerConnection {
    explicit ServerConnection(const std::string &address, const char *name)
        : bus(QDBusConnection::connectToBus(QString::fromStdString(address), QString::fromLatin1(name)))
    {
    }
    // Disconnecting releases the service name, which the client's service watcher sees as the
    // server going away.
    ~ServerConnection() { QDBusConnection::disconnectFromBus(bus.name()); }
    bool serve(QObject *object)
    {
        // ExportAllContents makes the Q_PROPERTY readable through the standard Properties
        // interface; the service name is requested only if the object registered.
        return bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), object,
                                  QDBusConnection::ExportAllContents) &&
               bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    QDBusConnection bus;
};

} // namespace

TEST(NotificationInhibited, FollowsThePropertyAndTheServersComingAndGoing)
{
    vorelo::testing::PrivateBus bus;
    auto client = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), QStringLiteral("client"));
    NotificationInhibited dnd(client);
    int changes = 0;
    QObject::connect(&dnd, &DoNotDisturb::stateChanged, [&] { ++changes; });
    // The predicate never holds, so this only lets the given time pass with no server on the bus.
    waitFor([] { return false; }, 200); // no server: stays unknown
    EXPECT_EQ(dnd.state(), std::nullopt);

    InhibitingServer server;
    {
        ServerConnection connection(bus.address(), "server");
        ASSERT_TRUE(connection.serve(&server));
        // Claiming the name triggers the owner-change read, which finds false.
        ASSERT_TRUE(waitFor([&] { return dnd.state() == false; }));

        server.setInhibited(connection.bus, true);
        ASSERT_TRUE(waitFor([&] { return dnd.state() == true; }));
        // A server that only invalidates the property is read again.
        server.setInhibited(connection.bus, false, false);
        ASSERT_TRUE(waitFor([&] { return dnd.state() == false; }));
    }
    ASSERT_TRUE(waitFor([&] { return dnd.state() == std::nullopt; }));
    // Four changes: none to false when the server arrives, false to true, true to false after the
    // re-read, and false to none when the connection closes at the end of the block.
    EXPECT_EQ(changes, 4);
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
}

TEST(NotificationInhibited, ServerWithoutThePropertyGivesNoState)
{
    vorelo::testing::PrivateBus bus;
    PlainServer server;
    ServerConnection connection(bus.address(), "plain");
    ASSERT_TRUE(connection.serve(&server));
    auto client = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), QStringLiteral("client2"));
    NotificationInhibited dnd(client);
    bool changed = false;
    QObject::connect(&dnd, &DoNotDisturb::stateChanged, [&] { changed = true; });
    // A failed Get keeps the starting none, so no change signal may fire within the wait.
    waitFor([&] { return changed; }, 500);
    EXPECT_FALSE(changed);
    EXPECT_EQ(dnd.state(), std::nullopt);
    QDBusConnection::disconnectFromBus(QStringLiteral("client2"));
}

TEST(GnomeShowBanners, BannersOffMeansDoNotDisturb)
{
    if (!vorelo::testing::haveProgram("gsettings"))
        GTEST_SKIP() << "gsettings is not installed";
    vorelo::testing::TempHome home;
    // Settings in a key file inside the temporary home, seen by every gsettings process.
    struct Backend {
        Backend() { qputenv("GSETTINGS_BACKEND", "keyfile"); }
        ~Backend() { qunsetenv("GSETTINGS_BACKEND"); }
    } backend;
    auto gsettings = [](QStringList args) {
        QProcess p;
        p.start(QStringLiteral("gsettings"), args);
        p.waitForFinished(30'000);
        // A tool that cannot start and a missing schema both count as failure.
        return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    };
    const QStringList key = {QStringLiteral("org.gnome.desktop.notifications"), QStringLiteral("show-banners")};
    if (!gsettings(QStringList{QStringLiteral("get")} + key))
        GTEST_SKIP() << "the GNOME desktop schemas are not installed";

    // Banners are off before the source starts, so the first get must report Do-Not-Disturb on.
    ASSERT_TRUE(gsettings(QStringList{QStringLiteral("set")} + key + QStringList{QStringLiteral("false")}));
    GnomeShowBanners dnd;
    ASSERT_TRUE(waitFor([&] { return dnd.state() == true; }));
    // The monitor is another program and tells no one when it has started watching: on a busy
    // machine a change can come before it does. Change the setting until a change is heard.
    bool heard = false;
    for (int attempt = 0; attempt < 10 && !heard; ++attempt) {
        if (attempt > 0) {
            // Setting false again between attempts makes the next true a real change the monitor
            // can report.
            ASSERT_TRUE(gsettings(QStringList{QStringLiteral("set")} + key + QStringList{QStringLiteral("false")}));
        }
        ASSERT_TRUE(gsettings(QStringList{QStringLiteral("set")} + key + QStringList{QStringLiteral("true")}));
        heard = waitFor([&] { return dnd.state() == false; }, 3000);
    }
    EXPECT_TRUE(heard);
}

TEST(AnyDoNotDisturb, CombinesItsSources)
{
    struct Case {
        std::optional<bool> a, b, expected;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, std::nullopt},
        {false, std::nullopt, false},
        {std::nullopt, true, true},
        {false, false, false},
        {false, true, true},
        {true, true, true},
    };
    for (const auto &c : cases) {
        // Each case uses a fresh merging source that owns both children, so they are deleted at
        // the end of the iteration.
        AnyDoNotDisturb any;
        auto *a = new ManualDoNotDisturb;
        auto *b = new ManualDoNotDisturb;
        any.add(a);
        any.add(b);
        // Example {false, true, true}: a's false makes the result false, then b's true turns it
        // true.
        a->set(c.a);
        b->set(c.b);
        EXPECT_EQ(any.state(), c.expected);
    }
}

#include "DoNotDisturbTest.moc"
