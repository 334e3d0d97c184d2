// The fixtures themselves: every adapter test relies on them starting real services.
#include "tests/support/PrivateBus.hpp"
#include "tests/support/TempHome.hpp"
#include "tests/support/VirtualDisplay.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace vorelo::testing;

TEST(Fixtures, TempHomeRedirectsAndRestoresXdgFolders)
{
    // HOME may be unset, so it is captured as an empty string and compared the same way after the
    // scope.
    const std::string before = std::getenv("HOME") ? std::getenv("HOME") : "";
    std::filesystem::path root;
    {
        TempHome home;
        root = home.root();
        EXPECT_EQ(std::string(std::getenv("XDG_CONFIG_HOME")), home.configHome().string());
        writeFile(home.dataHome() / "a/b.txt", "x");
        EXPECT_EQ(readFile(home.dataHome() / "a/b.txt"), "x");
    }
    // Leaving the scope must both delete the folder and restore HOME.
    EXPECT_FALSE(std::filesystem::exists(root));
    EXPECT_EQ(std::string(std::getenv("HOME") ? std::getenv("HOME") : ""), before);
}

TEST(Fixtures, PrivateBusAcceptsConnectionsAndNames)
{
    PrivateBus bus;
    // A named connection, so it can be dropped by name at the end.
    auto conn = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), "fixture-test");
    ASSERT_TRUE(conn.isConnected());
    EXPECT_TRUE(conn.registerService("org.example.Fixture"));
    EXPECT_TRUE(conn.interface()->isServiceRegistered("org.example.Fixture"));
    // Drops the connection before the PrivateBus destructor runs.
    QDBusConnection::disconnectFromBus("fixture-test");
}

TEST(Fixtures, VirtualDisplayStarts)
{
    if (!VirtualDisplay::available())
        GTEST_SKIP() << "Xvfb is not installed";
    VirtualDisplay display(800, 600);
    EXPECT_EQ(display.name().front(), ':');
    // xdpyinfo prints the screen's dimensions; the loop reads until the probe ends its output,
    // when readLine returns none.
    Subprocess probe({"xdpyinfo", "-display", display.name()});
    bool sawScreen = false;
    while (auto line = probe.readLine())
        if (line->find("800x600") != std::string::npos)
            sawScreen = true;
    EXPECT_TRUE(sawScreen);
}
