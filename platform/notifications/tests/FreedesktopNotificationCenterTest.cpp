#include "platform/notifications/freedesktop/FreedesktopNotificationCenter.hpp"
#include "platform/notifications/tests/FakeNotificationServer.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/TempHome.hpp"
#include "tests/support/WaitFor.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

using namespace vorelo;
using vorelo::testing::FakeNotificationServer;
using vorelo::testing::PrivateBus;
using vorelo::testing::TempHome;
using vorelo::testing::waitFor;

namespace {

const QList<NotificationCategory> categories = {
    {"stand", {{"startBreak", "Start 1-min break"}, {"stoodUp", "I stood up"}, {"snooze", "Snooze 10 min"}}, "Start 1-min break"},
    {"sit", {{"satDown", "I'm sitting"}, {"snooze", "Snooze 10 min"}}, "I'm sitting"},
    {"notice", {}, {}},
};

class FreedesktopNotificationCenterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        client = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), "notification-client");
        ASSERT_TRUE(client.isConnected());
    }
    void TearDown() override
    {
        center.reset();
        server.reset();
        QDBusConnection::disconnectFromBus("notification-client");
    }
    void startServer(QStringList capabilities = {"actions", "body", "body-markup"})
    {
        server = std::make_unique<FakeNotificationServer>(QString::fromStdString(bus.address()), capabilities);
        ASSERT_TRUE(server->registered);
    }
    using Switch = std::function<void(std::function<void(bool)>)>;
    void makeCenter(Switch switchedOff = {}, QString shownRecord = {})
    {
        center = std::make_unique<FreedesktopNotificationCenter>(
            client, FreedesktopNotificationCenter::Options{"Vorelo", "app.vorelo.Vorelo", "", 10'000, switchedOff, shownRecord});
        center->setCategories(categories);
        QObject::connect(center.get(), &NotificationCenter::undelivered,
                         [this](const NotificationRequest &r) { undelivered << r.title; });
        QObject::connect(center.get(), &NotificationCenter::authorizationChanged, [this] { ++changes; });
    }
    std::optional<NotificationAuthorization> status()
    {
        std::optional<NotificationAuthorization> result;
        center->authorizationStatus([&](NotificationAuthorization s) { result = s; });
        EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
        return result;
    }
    uint postStand()
    {
        const auto before = server->notified.size();
        center->add({"tamble", "Time to stand up 🧍", "Stand & stretch <now>", "stand", true});
        EXPECT_TRUE(waitFor([&] { return server->notified.size() == before + 1; }));
        return server->notified.isEmpty() ? 0 : server->notified.last().id;
    }

    PrivateBus bus;
    QDBusConnection client{QString()};
    std::unique_ptr<FakeNotificationServer> server;
    std::unique_ptr<FreedesktopNotificationCenter> center;
    QStringList undelivered; // titles handed back
    int changes = 0;         // authorizationChanged
};

TEST_F(FreedesktopNotificationCenterTest, AuthorizationFollowsTheServerAndItsCapabilities)
{
    makeCenter();
    EXPECT_EQ(status(), NotificationAuthorization::denied) << "no server on the bus";

    startServer({"body"});
    EXPECT_EQ(status(), NotificationAuthorization::denied) << "a server without actions";
    server.reset();

    startServer();
    EXPECT_EQ(status(), NotificationAuthorization::authorized);
    std::optional<bool> granted;
    center->requestAuthorization([&](bool g) { granted = g; });
    ASSERT_TRUE(waitFor([&] { return granted.has_value(); }));
    EXPECT_TRUE(*granted);
}

TEST_F(FreedesktopNotificationCenterTest, TheDesktopsPerApplicationSwitchDeniesWhenItAnswers)
{
    startServer();
    std::function<void(bool)> answer;
    int asked = 0;
    makeCenter([&](std::function<void(bool)> done) {
        ++asked;
        answer = std::move(done);
    });
    for (const bool off : {true, false}) {
        std::optional<NotificationAuthorization> result;
        center->authorizationStatus([&](NotificationAuthorization s) { result = s; });
        ASSERT_TRUE(waitFor([&] { return bool(answer); }));
        EXPECT_FALSE(result) << "the status waits for the switch";
        std::exchange(answer, {})(off);
        EXPECT_EQ(result, off ? NotificationAuthorization::denied : NotificationAuthorization::authorized);
    }

    // A server without actions is refused before the switch is asked.
    server.reset();
    startServer({"body"});
    EXPECT_EQ(status(), NotificationAuthorization::denied);
    EXPECT_EQ(asked, 2);

    // An answer that comes after the center has gone reaches nobody.
    server.reset();
    startServer();
    bool called = false;
    center->authorizationStatus([&](NotificationAuthorization) { called = true; });
    ASSERT_TRUE(waitFor([&] { return bool(answer); }));
    center.reset();
    answer(true);
    EXPECT_FALSE(called);
}

// A server that starts or stops while we run is noticed through the bus, without asking it; a
// reminder it took away unanswered, or that found no server, is handed back.
TEST_F(FreedesktopNotificationCenterTest, TheRouteFollowsServersThatComeAndGo)
{
    TempHome home;
    const QString record = QString::fromStdString((home.root() / "shown.json").string());
    makeCenter({}, record);
    int responses = 0;
    QObject::connect(center.get(), &NotificationCenter::responseReceived, [&] { ++responses; });
    EXPECT_EQ(status(), NotificationAuthorization::denied);
    center->add({"tamble", "nobody there", "b", "stand", true});
    ASSERT_TRUE(waitFor([&] { return undelivered.size() == 1; }));
    EXPECT_EQ(undelivered, QStringList{"nobody there"});

    startServer();
    ASSERT_TRUE(waitFor([&] { return changes == 1; })) << "an arriving server is noticed";
    EXPECT_EQ(server->capabilityQueries, 0) << "the bus told us; nothing was asked";
    EXPECT_EQ(status(), NotificationAuthorization::authorized);
    const uint answered = postStand();
    server->emitSignal("ActionInvoked", {answered, QString("snooze")});
    center->add({"tamble", "shown", "b", "stand", true});
    ASSERT_TRUE(waitFor([&] { return server->notified.size() == 2; }));
    const uint shown = server->notified.last().id;
    // The center has both replies and the answer before the server goes.
    ASSERT_TRUE(waitFor([&] { return responses == 1 && ShownNotifications::read(record).ids == QList<uint>{answered, shown}; }));

    server.reset(); // the desktop's shell restarts
    ASSERT_TRUE(waitFor([&] { return changes == 2; })) << "a leaving server is noticed";
    EXPECT_EQ(undelivered, (QStringList{"nobody there", "shown"})) << "only what was still unanswered";
    EXPECT_EQ(status(), NotificationAuthorization::denied);

    // The next server starts afresh: ids of the old one are never sent to it.
    startServer();
    ASSERT_TRUE(waitFor([&] { return changes == 3; }));
    EXPECT_EQ(status(), NotificationAuthorization::authorized);
    center->removeAllDelivered();
    const uint next = postStand();
    center->removeAllDelivered();
    ASSERT_TRUE(waitFor([&] { return !server->closed.isEmpty(); }));
    waitFor([] { return false; }, 100);
    EXPECT_EQ(server->closed, QList<uint>{next});
    EXPECT_EQ(undelivered.size(), 2);
}

// A server replaced by another may still answer a post it took before it gave up the name; it
// will not be there to show it or pass on its answer.
TEST_F(FreedesktopNotificationCenterTest, AReplyFromAServerThatGaveUpTheNameIsHandedBack)
{
    startServer();
    makeCenter();
    server->holdReplies = true;
    center->add({"tamble", "on its way", "b", "stand", true});
    ASSERT_TRUE(waitFor([&] { return server->notified.size() == 1; }));
    server->releaseName();
    ASSERT_TRUE(waitFor([&] { return changes == 1; }));
    server->sendHeldReplies();
    ASSERT_TRUE(waitFor([&] { return !undelivered.isEmpty(); }));
    EXPECT_EQ(undelivered, QStringList{"on its way"});
    EXPECT_TRUE(waitFor([&] { return server->closed == QList<uint>{server->notified[0].id}; }))
        << "withdrawn from the server that may still show it";
}

// The desktop's per-application switch, moved while we run: reminders posted while it is read
// wait for the answer; turned off, what it hid and what waited come back, and nothing more is
// posted until it is on again.
TEST_F(FreedesktopNotificationCenterTest, AMovedSwitchIsFollowedWithoutLosingAReminder)
{
    startServer();
    std::function<void(bool)> answer;
    int asked = 0;
    const Switch switchDouble = [&](std::function<void(bool)> done) {
        ++asked;
        answer = std::move(done);
    };
    const auto read = [&](bool off) {
        EXPECT_TRUE(waitFor([&] { return bool(answer); }));
        std::exchange(answer, {})(off);
    };
    TempHome home;
    const QString record = QString::fromStdString((home.root() / "shown.json").string());
    makeCenter(switchDouble, record);
    const uint shown = postStand();
    ASSERT_TRUE(waitFor([&] { return ShownNotifications::read(record).ids == QList<uint>{shown}; }));
    center->add({"tamble", "on its way", "b", "stand", true}); // its reply comes after the switch's

    center->desktopSwitchMoved();
    center->add({"tamble", "while reading", "b", "stand", true});
    center->desktopSwitchMoved(); // moved again before the first read answers
    read(false);
    EXPECT_EQ(asked, 2) << "an answer that may predate the last move is not taken";
    EXPECT_EQ(changes, 0);
    read(true);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(undelivered, (QStringList{"Time to stand up 🧍", "while reading"}));
    ASSERT_TRUE(waitFor([&] { return undelivered.size() == 3; }));
    EXPECT_EQ(undelivered.last(), "on its way");
    ASSERT_EQ(server->notified.size(), 2);
    // Hidden by the desktop, so withdrawn.
    EXPECT_TRUE(waitFor([&] { return server->closed == QList<uint>{shown, server->notified[1].id}; }));

    center->add({"tamble", "while off", "b", "stand", true});
    ASSERT_TRUE(waitFor([&] { return undelivered.size() == 4; }));
    EXPECT_EQ(undelivered.last(), "while off");

    center->desktopSwitchMoved();
    center->add({"tamble", "turned on", "b", "sit", true});
    waitFor([] { return false; }, 50);
    EXPECT_EQ(server->notified.size(), 2) << "waits while the switch is read";
    read(false);
    ASSERT_TRUE(waitFor([&] { return server->notified.size() == 3; }));
    EXPECT_EQ(server->notified.last().summary, "turned on");
    EXPECT_EQ(changes, 2);

    // What was withdrawn before the switch answered is not handed back.
    center->desktopSwitchMoved();
    center->add({"tamble", "withdrawn", "b", "stand", true});
    center->removeAllDelivered();
    read(true);
    EXPECT_EQ(undelivered.size(), 4);
}

TEST_F(FreedesktopNotificationCenterTest, NotifyCarriesTextsActionsAndHints)
{
    startServer();
    makeCenter();
    status(); // learns the capabilities
    postStand();
    const auto &n = server->notified.last();
    EXPECT_EQ(n.appName, "Vorelo");
    EXPECT_EQ(n.summary, "Time to stand up 🧍");
    EXPECT_EQ(n.body, "Stand &amp; stretch &lt;now&gt;") << "the server reads markup";
    // The click on the notification is listed with its title too: servers such as dunst show every
    // action, the default one included, in a menu.
    EXPECT_EQ(n.actions, (QStringList{"startBreak", "Start 1-min break", "stoodUp", "I stood up", "snooze",
                                      "Snooze 10 min", "default", "Start 1-min break"}));
    EXPECT_EQ(n.hints.value("desktop-entry").toString(), "app.vorelo.Vorelo");
    EXPECT_FALSE(n.hints.value("sound-name").toString().isEmpty());
    // A reminder waits for its answer: no expiry, and not critical, so Do Not Disturb still holds it back.
    EXPECT_EQ(n.timeout, 0);
    EXPECT_EQ(n.hints.value("urgency").userType(), QMetaType::UChar);
    EXPECT_EQ(n.hints.value("urgency").toInt(), 1);

    center->add({"tamble", "Time to sit 🪑", "Sit", "sit", true});
    ASSERT_TRUE(waitFor([&] { return server->notified.size() == 2; }));
    EXPECT_EQ(server->notified.last().actions,
              (QStringList{"satDown", "I'm sitting", "snooze", "Snooze 10 min", "default", "I'm sitting"}));

    // A notice whose click means nothing, and one of a category never set, list no action at all
    // rather than one without a title.
    for (const char *category : {"notice", "unknown"}) {
        const auto before = server->notified.size();
        center->add({"note", "Note", "Body", category, false});
        ASSERT_TRUE(waitFor([&] { return server->notified.size() == before + 1; }));
        EXPECT_EQ(server->notified.last().actions, QStringList()) << category;
    }
}

TEST_F(FreedesktopNotificationCenterTest, PlainBodyForServersWithoutMarkup)
{
    startServer({"actions", "body"});
    makeCenter();
    status();
    postStand();
    EXPECT_EQ(server->notified.last().body, "Stand & stretch <now>");
}

TEST_F(FreedesktopNotificationCenterTest, ActionsOfOurNotificationsReachTheHandlerWithTheirCategory)
{
    startServer();
    makeCenter();
    QList<std::pair<QString, QString>> responses;
    QObject::connect(center.get(), &NotificationCenter::responseReceived,
                     [&](const QString &a, const QString &c) { responses.append({a, c}); });
    const uint stand = postStand();
    center->add({"tamble", "Time to sit 🪑", "Sit", "sit", true});
    ASSERT_TRUE(waitFor([&] { return server->notified.size() == 2; }));
    const uint sit = server->notified.last().id;

    server->emitSignal("ActionInvoked", {stand, QString("stoodUp")});
    server->emitSignal("NotificationClosed", {sit, 2u});
    server->emitSignal("ActionInvoked", {sit, QString("default")}); // closed first, action second
    server->emitSignal("ActionInvoked", {999u, QString("snooze")}); // someone else's notification
    ASSERT_TRUE(waitFor([&] { return responses.size() == 2; }));
    EXPECT_EQ(responses[0], std::make_pair(QString("stoodUp"), QString("stand")));
    EXPECT_EQ(responses[1], std::make_pair(QString("default"), QString("sit")));
}

TEST_F(FreedesktopNotificationCenterTest, SignalsFromAnotherSenderAreIgnored)
{
    startServer();
    makeCenter();
    int responses = 0;
    QObject::connect(center.get(), &NotificationCenter::responseReceived, [&] { ++responses; });
    const uint id = postStand();

    auto impostor = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), "impostor");
    auto forged = QDBusMessage::createSignal("/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                                             "ActionInvoked");
    forged << id << QString("snooze");
    impostor.send(forged);
    server->emitSignal("ActionInvoked", {id, QString("startBreak")}); // the real one, sent after
    ASSERT_TRUE(waitFor([&] { return responses >= 1; }));
    waitFor([] { return false; }, 100);
    EXPECT_EQ(responses, 1);
    QDBusConnection::disconnectFromBus("impostor");
}

TEST_F(FreedesktopNotificationCenterTest, RemoveAllDeliveredClosesWhatWePostedAndIsStillShown)
{
    TempHome home;
    const QString record = QString::fromStdString((home.root() / "shown.json").string());
    startServer();
    makeCenter({}, record);
    const uint first = postStand();
    const uint second = postStand();
    server->emitSignal("NotificationClosed", {first, 2u}); // dismissed by the user
    // The center has heard it once its record of what is shown drops it.
    ASSERT_TRUE(waitFor([&] { return ShownNotifications::read(record).ids == QList<uint>{second}; }));
    center->removeAllDelivered();
    ASSERT_TRUE(waitFor([&] { return server->closed.size() == 1; }));
    EXPECT_EQ(server->closed, QList<uint>{second});

    // A post whose reply comes after the removal is withdrawn too.
    center->add({"tamble", "t", "b", "stand", true});
    center->removeAllDelivered();
    ASSERT_TRUE(waitFor([&] { return server->closed.size() == 2; }));
    EXPECT_EQ(server->closed.last(), server->notified.last().id);

    // Withdrawn notifications answer no more.
    int responses = 0;
    QObject::connect(center.get(), &NotificationCenter::responseReceived, [&] { ++responses; });
    server->emitSignal("ActionInvoked", {second, QString("snooze")});
    waitFor([] { return false; }, 100);
    EXPECT_EQ(responses, 0);
}

// What an earlier run left on screen (it quit or crashed without withdrawing it) goes at the next
// start, but only where the record still names the same server on the same bus: a server's ids
// mean nothing to another one, which may have handed them to someone else since.
struct LeftoverCase {
    const char *name;
    std::function<void(ShownNotifications &)> tamper; // the record as the next run finds it
    bool withdrawn;
};

class LeftoverTest : public FreedesktopNotificationCenterTest, public ::testing::WithParamInterface<LeftoverCase> {};

TEST_P(LeftoverTest, AnEarlierRunsReminderIsWithdrawnAtStart)
{
    const LeftoverCase &c = GetParam();
    TempHome home;
    const QString record = QString::fromStdString((home.root() / "state/shown.json").string());
    startServer();
    makeCenter({}, record);
    const uint answered = postStand();
    const uint shown = postStand();
    server->emitSignal("NotificationClosed", {answered, 2u});
    ASSERT_TRUE(waitFor([&] { return ShownNotifications::read(record).ids == QList<uint>{shown}; }));
    center.reset(); // the run ends without withdrawing anything

    ShownNotifications left = ShownNotifications::read(record);
    EXPECT_EQ(left.server, client.interface()->serviceOwner("org.freedesktop.Notifications").value());
    if (c.tamper) {
        c.tamper(left);
        ShownNotifications::write(record, left);
    }
    const QList<uint> closedBefore = server->closed;
    makeCenter({}, record);
    ASSERT_TRUE(waitFor([&] { return !QFile::exists(record); })) << "the record is spent at start";
    const auto late = waitFor([&] { return server->closed.size() > closedBefore.size(); }, c.withdrawn ? 5000 : 200);
    EXPECT_EQ(late, c.withdrawn);
    if (c.withdrawn) {
        EXPECT_EQ(server->closed.mid(closedBefore.size()), QList<uint>{shown});
    }

    // The new run keeps its own record.
    const uint next = postStand();
    ASSERT_TRUE(waitFor([&] { return ShownNotifications::read(record).ids == QList<uint>{next}; }));
    center->removeAllDelivered();
    EXPECT_TRUE(waitFor([&] { return !QFile::exists(record); }));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LeftoverTest,
    ::testing::Values(LeftoverCase{"sameServer", nullptr, true},
                      LeftoverCase{"serverRestarted", [](ShownNotifications &r) { r.server = ":1.9999"; }, false},
                      LeftoverCase{"otherBus", [](ShownNotifications &r) { r.busId = "0123456789abcdef"; }, false},
                      LeftoverCase{"damaged", [](ShownNotifications &r) { r.busId.clear(); }, false}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST(ShownNotificationsRecord, DamagedOrHostileFilesReadAsEmpty)
{
    TempHome home;
    const auto path = home.root() / "shown.json";
    const QString file = QString::fromStdString(path.string());
    for (const char *text : {"", "{", "[1,2]", "{\"bus\":\"b\",\"server\":\":1.2\",\"ids\":\"7\"}",
                             "{\"bus\":\"b\",\"server\":\":1.2\",\"ids\":[-1,0,4294967296,1.5,\"x\"]}"}) {
        vorelo::testing::writeFile(path, text);
        EXPECT_TRUE(ShownNotifications::read(file).ids.isEmpty()) << text;
    }
    vorelo::testing::writeFile(path, "{\"bus\":\"b\",\"server\":\":1.2\",\"ids\":[4294967295,3]}");
    EXPECT_EQ(ShownNotifications::read(file).ids, (QList<uint>{4294967295u, 3}));
}

} // namespace
