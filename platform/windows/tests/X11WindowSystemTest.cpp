/*
 * Checks X11WindowSystem against a real X server from Xvfb, with FakeWindowManager setting the
 * EWMH properties a window manager would. The fixture starts the display, the fake manager and the
 * backend in that order on one display name. Tests open windows with given sizes, types and
 * states, then compare frontmostApplication and onScreenWindows. Two tests cover having no server
 * and losing it mid-run.
 */
#include "platform/windows/tests/FakeWindowManager.hpp"
#include "platform/windows/x11/X11WindowSystem.hpp"
#include "tests/support/VirtualDisplay.hpp"

#include <gtest/gtest.h>
#include <memory>

using namespace vorelo;
using namespace vorelo::testing;

namespace {

class X11WindowSystemTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // GTEST_SKIP in SetUp skips the test body too, leaving all three members null.
        if (!VirtualDisplay::available())
            GTEST_SKIP() << "Xvfb is not installed";
        display = std::make_unique<VirtualDisplay>(1920, 1080);
        wm = std::make_unique<FakeWindowManager>(display->name());
        windows = std::make_unique<X11WindowSystem>(display->name());
    }

    // Returns the first window of the given process, or null; the pointer points into list and is
    // valid only while list lives.
    const WindowInfo *find(const std::vector<WindowInfo> &list, pid_t pid)
    {
        for (const auto &w : list)
            if (w.ownerPid == pid)
                return &w;
        return nullptr;
    }

    std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<FakeWindowManager> wm;
    std::unique_ptr<X11WindowSystem> windows;
};

} // namespace

TEST_F(X11WindowSystemTest, ReportsTheActiveApplicationAndItsWindowsFrontToBack)
{
    EXPECT_FALSE(windows->frontmostApplication()) << "no active window yet";
    // Opened first; activating the second window must put it ahead of this one in the list.
    const auto back = wm->open(800, 600);
    const auto front = wm->open(1920, 1080);
    wm->activate(front.id);

    const auto app = windows->frontmostApplication();
    ASSERT_TRUE(app);
    EXPECT_EQ(app->pid, front.pid);
    EXPECT_FALSE(app->isDesktop);

    const auto list = windows->onScreenWindows();
    ASSERT_EQ(list.size(), 2u);
    // Front to back: the active full-screen window comes first.
    EXPECT_EQ(list[0].ownerPid, front.pid);
    EXPECT_EQ(list[0].size, QSizeF(1920, 1080));
    EXPECT_EQ(list[0].layer, 0);
    EXPECT_EQ(list[1].ownerPid, back.pid);
    EXPECT_EQ(list[1].size, QSizeF(800, 600));
}

TEST_F(X11WindowSystemTest, LayersAndVisibilityFollowTypesStatesAndWorkspaces)
{
    const auto desktop = wm->open(1920, 1080, "desktop");
    const auto dock = wm->open(1920, 40, "dock");
    // none opens a window without a type, which the backend counts as normal, so it lands on layer
    // 0.
    const auto untyped = wm->open(640, 480, "none");
    const auto above = wm->open(1920, 1080, "normal", "above");
    const auto hidden = wm->open(1920, 1080, "normal", "hidden");
    const auto elsewhere = wm->open(1920, 1080);
    wm->setCurrentDesktop(0);
    // The current workspace is 0; this window is moved to 1 and must drop out.
    wm->setWindowDesktop(elsewhere.id, 1);
    const auto everywhere = wm->open(300, 200);
    // 0xFFFFFFFF puts it on all workspaces, so it stays listed.
    wm->setWindowDesktop(everywhere.id, 0xFFFFFFFF);

    const auto list = windows->onScreenWindows();
    EXPECT_FALSE(find(list, desktop.pid)) << "the desktop is not listed";
    EXPECT_FALSE(find(list, hidden.pid)) << "minimized windows are not on screen";
    EXPECT_FALSE(find(list, elsewhere.pid)) << "windows of another workspace are not on screen";
    ASSERT_TRUE(find(list, dock.pid));
    EXPECT_NE(find(list, dock.pid)->layer, 0);
    ASSERT_TRUE(find(list, above.pid));
    EXPECT_NE(find(list, above.pid)->layer, 0);
    ASSERT_TRUE(find(list, untyped.pid));
    EXPECT_EQ(find(list, untyped.pid)->layer, 0);
    ASSERT_TRUE(find(list, everywhere.pid));

    // The focus on the desktop window: the desktop is in front.
    wm->activate(desktop.id);
    // The desktop window has the focus, so isDesktop must be set.
    const auto app = windows->frontmostApplication();
    ASSERT_TRUE(app);
    EXPECT_TRUE(app->isDesktop);
}

TEST(X11WindowSystem, WithoutAnXServerEverythingIsEmpty)
{
    // A display with no server: each query tries to connect, fails and answers empty.
    X11WindowSystem windows(":9999");
    EXPECT_FALSE(windows.frontmostApplication());
    EXPECT_TRUE(windows.onScreenWindows().empty());
}

TEST_F(X11WindowSystemTest, AServerThatGoesAwayAnswersEmptyWithoutFailing)
{
    const auto w = wm->open(1920, 1080);
    wm->activate(w.id);
    ASSERT_TRUE(windows->frontmostApplication());
    // The window manager and then the X server go away; the next request finds the connection
    // broken, cannot reconnect and answers empty.
    wm.reset();
    display.reset();
    EXPECT_FALSE(windows->frontmostApplication());
    EXPECT_TRUE(windows->onScreenWindows().empty());
}
