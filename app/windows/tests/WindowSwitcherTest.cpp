// The prompt and the eye-break panel under real X11 window managers: they appear without taking the
// keyboard from the window in use, stay above it on every desktop, and the window manager's Alt+Tab
// switcher reaches them, after which Space presses their button.
#include "app/windows/DesktopBreakWindows.hpp"
#include "app/windows/tests/ManualTimerSource.hpp"
#include "app/windows/tests/WindowTesting.hpp"
#include "app/windows/tests/X11Properties.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TempHome.hpp"
#include "tests/support/WaitFor.hpp"

#include <QWidget>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vorelo {
namespace {

using namespace vorelo::testing;

struct WindowManager {
    const char *name;
    std::vector<std::string> command;
    // Whether it prints "ready" once it manages windows; otherwise its EWMH check window tells.
    bool saysReady;
};

// xfwm4 reads its settings (Alt+Tab among them) from xfconfd, which the session bus starts. Openbox
// announces its check window before it handles new windows: it says when it has started instead.
const WindowManager windowManagers[] = {
    {"Xfwm4", {"xfwm4", "--compositor=off"}, false},
    {"Openbox", {"openbox", "--sm-disable", "--startup", "echo ready"}, true},
};

struct Panel {
    const char *name;
    // Shows the panel with one button whose press sets pressed; returns the panel.
    std::function<QWidget *(DesktopBreakWindows &, bool &pressed)> show;
};

const Panel panels[] = {
    {"eye break",
     [](DesktopBreakWindows &w, bool &pressed) {
         w.showEyeBreak(20, [&pressed](bool completed) { pressed = !completed; });
         return static_cast<QWidget *>(w.eyePanel());
     }},
    {"prompt",
     [](DesktopBreakWindows &w, bool &pressed) {
         w.showPrompt("Time to stand up", "m", {{"I stood up", [&pressed] { pressed = true; }}});
         return static_cast<QWidget *>(w.prompt());
     }},
};

xcb_window_t activeWindow()
{
    const auto active = x11Property(x11Root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    return active.empty() ? xcb_window_t(XCB_WINDOW_NONE) : active.front();
}

// The window manager has put the window in its window list.
bool managed(xcb_window_t window)
{
    return contains(x11Property(x11Root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW), window);
}

// Keys typed through the X server, as the keyboard would.
void type(const std::string &keys)
{
    Subprocess xdotool({"xdotool", "key", keys});
    ASSERT_EQ(xdotool.stop(0), 0) << keys;
}

class WindowSwitcher : public ::testing::TestWithParam<WindowManager> {};

TEST_P(WindowSwitcher, ReachesTheQuietPanels)
{
    const WindowManager &wm = GetParam();
    if (!haveProgram(wm.command.front()) || !haveProgram("xdotool"))
        GTEST_SKIP() << wm.command.front() << " or xdotool is not installed";
    TempHome home;
    PrivateBus bus({"/usr/share/dbus-1/services"});
    bus.makeSessionBus();
    Subprocess manager(wm.command, {"NO_AT_BRIDGE=1"});
    if (wm.saysReady) {
        std::optional<std::string> line;
        while ((line = manager.readLine()) && *line != "ready") {
        }
        ASSERT_TRUE(line) << wm.name << " did not start";
    }
    ASSERT_TRUE(waitFor([] { return !x11Property(x11Root(), "_NET_SUPPORTING_WM_CHECK").empty(); }))
        << wm.name << " did not start";

    for (const Panel &kind : panels) {
        SCOPED_TRACE(kind.name);
        QWidget work;
        work.setWindowTitle(QStringLiteral("Work"));
        work.resize(500, 400);
        work.show();
        const auto workId = xcb_window_t(work.winId());
        ASSERT_TRUE(waitFor([&] { return managed(workId); }));
        // As a click on it would (openbox gives new windows the keyboard only after a user's action).
        Subprocess({"xdotool", "windowactivate", std::to_string(workId)}).stop(0);
        ASSERT_TRUE(waitFor([&] { return activeWindow() == workId; })) << "the window in use has the keyboard";

        ManualTimerSource timers;
        DesktopBreakWindows windows(&timers);
        bool pressed = false;
        QWidget *panel = kind.show(windows, pressed);
        ASSERT_NE(panel, nullptr);
        const auto panelId = xcb_window_t(panel->winId());
        ASSERT_TRUE(waitFor([&] { return managed(panelId); }));
        EXPECT_EQ(activeWindow(), workId) << "the panel took the keyboard as it appeared";
        EXPECT_TRUE(contains(x11Property(panelId, "_NET_WM_STATE", XCB_ATOM_ATOM), x11Atom("_NET_WM_STATE_ABOVE")));
        EXPECT_EQ(x11Property(panelId, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL), std::vector<uint32_t>{0xFFFFFFFF});

        type("alt+Tab");
        ASSERT_TRUE(waitFor([&] { return activeWindow() == panelId && panel->isActiveWindow(); }))
            << "Alt+Tab did not reach the panel";
        type("space");
        EXPECT_TRUE(waitFor([&] { return pressed; })) << "Space did not press the panel's button";
        windows.closeAll();
        flushDeletes();
    }
}

INSTANTIATE_TEST_SUITE_P(X11, WindowSwitcher, ::testing::ValuesIn(windowManagers),
                         [](const ::testing::TestParamInfo<WindowManager> &wm) { return std::string(wm.param.name); });

} // namespace
} // namespace vorelo
