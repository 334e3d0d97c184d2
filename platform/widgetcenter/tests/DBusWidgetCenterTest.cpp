/*
 * Checks over a private bus that a listener filtering on the application's service name hears
 * every reload sent from the connection owning that name, and none sent from another connection.
 */
#include "platform/widgetcenter/dbus/DBusWidgetCenter.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/WaitFor.hpp"

#include <QDBusConnection>
#include <gtest/gtest.h>

using namespace vorelo;
using namespace vorelo::testing;

namespace {

// Counts the signals delivered to its reload slot.
class Listener : public QObject {
    Q_OBJECT
public:
    int reloads = 0;
public slots:
    void reload() { ++reloads; }
};

TEST(DBusWidgetCenter, AListenerOfTheApplicationsNameHearsTheReload)
{
    PrivateBus bus;
    const auto address = QString::fromStdString(bus.address());
    // Each connection gets a name so it can be closed by that name at the end.
    auto app = QDBusConnection::connectToBus(address, "app");
    // Owning the name is what makes this connection's signals count as the application's for the
    // listener's filter.
    ASSERT_TRUE(app.registerService("app.vorelo.Vorelo"));
    auto widget = QDBusConnection::connectToBus(address, "widget");
    Listener listener;
    ASSERT_TRUE(widget.connect("app.vorelo.Vorelo", DBusWidgetCenter::path, DBusWidgetCenter::interface,
                               DBusWidgetCenter::member, &listener, SLOT(reload())));

    DBusWidgetCenter center(app);
    center.reloadAllTimelines();
    center.reloadAllTimelines();
    EXPECT_TRUE(waitFor([&] { return listener.reloads == 2; }));

    // Someone else sending the same signal is not the application.
    auto other = QDBusConnection::connectToBus(address, "other");
    // This connection does not own the name, so the listener must not count its signal; the app
    // signal that follows brings the count to 3.
    DBusWidgetCenter(other).reloadAllTimelines();
    DBusWidgetCenter(app).reloadAllTimelines();
    EXPECT_TRUE(waitFor([&] { return listener.reloads == 3; }));
    // A further 100 ms pause lets any late delivery of the other connection's signal arrive before
    // the count is checked again.
    waitFor([] { return false; }, 100);
    EXPECT_EQ(listener.reloads, 3);

    for (const char *name : {"app", "widget", "other"})
        QDBusConnection::disconnectFromBus(name);
}

} // namespace

#include "DBusWidgetCenterTest.moc"
