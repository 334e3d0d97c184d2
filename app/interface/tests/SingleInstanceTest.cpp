/*
 * Runs SingleInstance on a private D-Bus. Each instance gets its own named connection to the same
 * bus, so two instances in one process compete as two processes would. claim gives primary,
 * secondary or alone, and the named connections are closed only after their instances are gone.
 */
#include "app/interface/SingleInstance.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/WaitFor.hpp"

#include <QDBusConnection>
#include <QSignalSpy>
#include <QTimer>
#include <memory>
#include <gtest/gtest.h>

namespace vorelo::testing {
namespace {

const QString appId = QStringLiteral("app.vorelo.Test");

TEST(SingleInstance, SecondProcessOpensTheFirstOnesPanel)
{
    PrivateBus bus;
    const QString address = QString::fromStdString(bus.address());
    auto first = QDBusConnection::connectToBus(address, QStringLiteral("first"));
    auto second = QDBusConnection::connectToBus(address, QStringLiteral("second"));
    {
        SingleInstance primary(first, appId);
        SingleInstance secondary(second, appId);
        QSignalSpy opened(&primary, &SingleInstance::activateRequested);

        EXPECT_EQ(primary.claim(), SingleInstance::Role::primary);
        EXPECT_EQ(secondary.claim(), SingleInstance::Role::secondary);
        EXPECT_TRUE(secondary.activatePrimary());
        // activatePrimary returns first; the primary's activateRequested signal arrives later, so
        // it is waited for.
        EXPECT_TRUE(waitFor([&] { return opened.count() == 1; }));
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("first"));
    QDBusConnection::disconnectFromBus(QStringLiteral("second"));
}

TEST(SingleInstance, AReplacementWaitsForTheOldOneToLetGo)
{
    PrivateBus bus;
    const QString address = QString::fromStdString(bus.address());
    auto next = QDBusConnection::connectToBus(address, QStringLiteral("next"));
    {
        auto leaving = std::make_unique<SingleInstance>(QDBusConnection::connectToBus(address, QStringLiteral("old")), appId);
        ASSERT_EQ(leaving->claim(), SingleInstance::Role::primary);
        SingleInstance replacing(next, appId);
        // The old one ends a moment later, as a process that quits does.
        QTimer::singleShot(200, [&] {
            leaving.reset();
            QDBusConnection::disconnectFromBus(QStringLiteral("old"));
        });
        replacing.waitUntilReleased(20000);
        // Once the old one has let go, the replacement's claim makes it primary.
        EXPECT_EQ(replacing.claim(), SingleInstance::Role::primary);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("next"));
}

TEST(SingleInstance, WithoutABusItRunsAlone)
{
    // A bus path that does not exist gives a connection that never connects, and claim reports
    // alone.
    auto none = QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"), QStringLiteral("none"));
    SingleInstance instance(none, appId);
    EXPECT_EQ(instance.claim(), SingleInstance::Role::alone);
    QDBusConnection::disconnectFromBus(QStringLiteral("none"));
}

} // namespace
} // namespace vorelo::testing
