/*
 * Runs UnityLauncherBadge on a private D-Bus with two connections, one playing the application and
 * one the dock. The tests check which Update signals the dock receives: the count's value, type
 * and visibility, and no signal for an unchanged label. They also count labelChanged emissions,
 * and check that applicationBadge falls back to the kept badge whenever none is installed.
 */
#include "platform/badge/LauncherBadge.hpp"
#include "platform/badge/unity/UnityLauncherBadge.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/WaitFor.hpp"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <gtest/gtest.h>

using namespace vorelo;
using namespace vorelo::testing;

namespace {

// What a dock hears: the application and its count.
class Dock : public QObject {
    Q_OBJECT
public:
    struct Update {
        QString appUri;
        QVariantMap properties;
    };
    QList<Update> updates;
public slots:
    // The slot's parameters match the signal's arguments: the application URI and a map of
    // properties.
    void update(const QString &appUri, const QVariantMap &properties) { updates.append({appUri, properties}); }
};

TEST(UnityLauncherBadge, ADockHearsTheCountAndItsRemoval)
{
    PrivateBus bus;
    const auto address = QString::fromStdString(bus.address());
    // Two separately named connections make the signal cross the bus instead of staying inside one
    // connection.
    auto app = QDBusConnection::connectToBus(address, "app");
    auto dockBus = QDBusConnection::connectToBus(address, "dock");
    Dock dock;
    // Docks listen to every sender: the signal names the application itself.
    ASSERT_TRUE(dockBus.connect(QString(), QString(), UnityLauncherBadge::interface, UnityLauncherBadge::member,
                                &dock, SLOT(update(QString, QVariantMap))));

    UnityLauncherBadge badge(app, QStringLiteral("app.vorelo.Vorelo"));
    int changed = 0;
    QObject::connect(&badge, &LauncherBadge::labelChanged, [&] { ++changed; });
    badge.setLabel(QStringLiteral("1"));
    badge.setLabel(QStringLiteral("1")); // unchanged: nothing sent
    EXPECT_EQ(badge.label(), QStringLiteral("1"));
    // waitFor polls until the condition holds; only one update arrives, because the repeated label
    // sent nothing.
    ASSERT_TRUE(waitFor([&] { return dock.updates.size() == 1; }));
    EXPECT_EQ(dock.updates[0].appUri, QStringLiteral("application://app.vorelo.Vorelo.desktop"));
    EXPECT_EQ(dock.updates[0].properties.value(QStringLiteral("count")).toLongLong(), 1);
    // The count must arrive as a 64-bit integer, so its type is checked as well as its value.
    EXPECT_EQ(dock.updates[0].properties.value(QStringLiteral("count")).metaType().id(), QMetaType::LongLong);
    EXPECT_TRUE(dock.updates[0].properties.value(QStringLiteral("count-visible")).toBool());

    badge.setLabel(QStringLiteral("new")); // not a number: the dock hides its count
    badge.setLabel(QString());              // empty removes the badge
    // Three updates in all: "1", "new" and the removal.
    ASSERT_TRUE(waitFor([&] { return dock.updates.size() == 3; }));
    // A label that is not a number and a removed label both send count-visible false.
    EXPECT_FALSE(dock.updates[1].properties.value(QStringLiteral("count-visible")).toBool());
    EXPECT_FALSE(dock.updates[2].properties.value(QStringLiteral("count-visible")).toBool());
    EXPECT_EQ(badge.label(), std::nullopt);
    EXPECT_EQ(changed, 3);

    // Named connections stay registered until disconnected, so both are removed here.
    for (const char *name : {"app", "dock"})
        QDBusConnection::disconnectFromBus(name);
}

TEST(LauncherBadge, TheApplicationBadgeIsTheInstalledOne)
{
    // With no badge installed, this is the fallback; it is a static, so the same object is
    // returned again below.
    LauncherBadge &kept = applicationBadge();
    kept.setLabel(QStringLiteral("2"));
    EXPECT_EQ(applicationBadge().label(), QStringLiteral("2"));
    // Cleared so the label does not carry over into other tests.
    kept.setLabel(std::nullopt);

    // The connection named "none" is never connected; setLabel is never called on this badge, so
    // nothing is sent.
    UnityLauncherBadge unity(QDBusConnection(QStringLiteral("none")), QStringLiteral("x"));
    setApplicationBadge(&unity);
    EXPECT_EQ(&applicationBadge(), &unity);
    // Installing nullptr restores the fallback badge.
    setApplicationBadge(nullptr);
    EXPECT_EQ(&applicationBadge(), &kept);
}

} // namespace

#include "UnityLauncherBadgeTest.moc"
