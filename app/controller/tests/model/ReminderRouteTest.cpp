// Reminders on the real notification route: a private bus with a small notification server.
#include "app/controller/tests/model/ModelFixture.hpp"
#include "platform/notifications/freedesktop/FreedesktopNotificationCenter.hpp"
#include "platform/notifications/tests/FakeNotificationServer.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/WaitFor.hpp"

#include <QDBusConnection>

using namespace vorelo;
using namespace vorelo::testing;

namespace {

// The fixture swaps in a factory that builds a freedesktop center on the private bus's client
// connection. This lets reminders travel over D-Bus to a fake server.
class ReminderRoute : public ModelFixture {
protected:
    ReminderRoute()
    {
        controller.makeNotificationCenter = [this]() -> std::unique_ptr<NotificationCenter> {
            FreedesktopNotificationCenter::Options options{"Vorelo", "app.vorelo.Vorelo", "", 10'000,
                                                           [this](std::function<void(bool)> done) { done(switchedOff); }, {}};
            auto made = std::make_unique<FreedesktopNotificationCenter>(client, std::move(options));
            // center is a non-owning pointer to the center returned to the controller. It is valid
            // only while that center lives.
            center = made.get();
            return made;
        };
    }
    ~ReminderRoute() override
    {
        // The model, and with it the center built on client, is reset first. The server goes next,
        // and the named connection is dropped last.
        model.reset();
        server.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("reminder-route-client"));
    }
    // Waits until the center has heard every answer the server gave so far.
    void settle()
    {
        bool answered = false;
        // The callback runs once the status refresh is answered, and waitFor fails the test if
        // that never happens.
        model->refreshNotificationStatus([&] { answered = true; });
        ASSERT_TRUE(waitFor([&] { return answered; }));
    }

    PrivateBus bus;
    // The connection name matches the one disconnected in the destructor.
    QDBusConnection client = QDBusConnection::connectToBus(QString::fromStdString(bus.address()),
                                                           QStringLiteral("reminder-route-client"));
    std::unique_ptr<FakeNotificationServer> server;
    FreedesktopNotificationCenter *center = nullptr;
    bool switchedOff = false; // GNOME's switch for Vorelo, as the center reads it
};

// The desktop takes a shown reminder away (its shell restarts, or the user turns Vorelo's
// notifications off) after something ended it: nothing comes back in the panel.
TEST_F(ReminderRoute, AReminderEndedBeforeTheRouteChangesDoesNotComeBack)
{
    ASSERT_TRUE(client.isConnected());
    enum class Route { serverGoes, switchTurnedOff };
    const struct {
        const char *name;
        std::function<void()> act;
        Route route;
        bool comesBack;
    } cases[] = {
        {"unanswered, the server goes", [] {}, Route::serverGoes, true},
        {"paused for an hour, the server goes", [this] { model->pause(60); }, Route::serverGoes, false},
        {"paused for an hour, the switch turned off", [this] { model->pause(60); }, Route::switchTurnedOff, false},
        {"an idle break, the server goes", [this] { awayFromTheKeyboard(5 * 60); }, Route::serverGoes, false},
        {"an idle break, the switch turned off", [this] { awayFromTheKeyboard(5 * 60); }, Route::switchTurnedOff, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh server is made for each case because the server-goes route and the end of each
        // case destroy it.
        server = std::make_unique<FakeNotificationServer>(QString::fromStdString(bus.address()));
        ASSERT_TRUE(server->registered);
        switchedOff = false;
        standard.values.clear();
        make();
        settle();
        ASSERT_TRUE(model->notificationsAllowed());
        tickAtNextDue();
        ASSERT_TRUE(waitFor([&] { return server->notified.size() == 1; }));
        // Settling again lets the center hear the server's answer to the post before the act ends
        // the reminder.
        settle();
        c.act();
        const auto after = model->stats();

        if (c.route == Route::serverGoes) {
            server.reset();
        } else {
            switchedOff = true;
            // desktopSwitchMoved makes the center ask again, and the switch now answers true.
            center->desktopSwitchMoved();
        }
        ASSERT_TRUE(waitFor([&] { return !model->notificationsAllowed(); })) << "the route is read again";
        EXPECT_EQ(bool(windows->prompt), c.comesBack);
        if (c.comesBack) {
            EXPECT_EQ(windows->prompt->title, "Time to stand up");
            continue;
        }
        EXPECT_EQ(model->stats(), after) << "nothing to answer, nothing counted";
        // The server survives only on the switch route. There, the notification it was shown must
        // be closed exactly once.
        if (server) {
            EXPECT_TRUE(waitFor([&] { return server->closed == QList<uint>{server->notified[0].id}; }))
                << "withdrawn once";
        }
        server.reset();
    }
}

} // namespace
