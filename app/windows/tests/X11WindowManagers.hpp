#pragma once
// The real X11 window managers the window tests start on their private Xvfb, and how to wait until
// one manages windows.
#include "app/windows/tests/X11Properties.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/WaitFor.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace vorelo::testing {

struct WindowManager {
    const char *name;
    std::vector<std::string> command;
    // Whether it prints "ready" once it manages windows; otherwise its EWMH check window tells.
    bool saysReady;
};

// xfwm4 reads its settings (Alt+Tab among them) from xfconfd, which the session bus starts. Openbox
// announces its check window before it handles new windows: it says when it has started instead.
inline const WindowManager windowManagers[] = {
    {"Xfwm4", {"xfwm4", "--compositor=off"}, false},
    {"Openbox", {"openbox", "--sm-disable", "--startup", "echo ready"}, true},
};

inline std::string windowManagerName(const ::testing::TestParamInfo<WindowManager> &wm)
{
    return wm.param.name;
}

// Starts the window manager (a session bus must run) and waits until it manages windows.
inline ::testing::AssertionResult startWindowManager(const WindowManager &wm, std::unique_ptr<Subprocess> &manager)
{
    manager = std::make_unique<Subprocess>(wm.command, std::vector<std::string>{"NO_AT_BRIDGE=1"});
    if (wm.saysReady) {
        std::optional<std::string> line;
        while ((line = manager->readLine()) && *line != "ready") {
        }
        if (!line)
            return ::testing::AssertionFailure() << wm.name << " did not start";
    }
    if (!waitFor([] { return !x11Property(x11Root(), "_NET_SUPPORTING_WM_CHECK").empty(); }))
        return ::testing::AssertionFailure() << wm.name << " did not start";
    return ::testing::AssertionSuccess();
}

// The window manager has put the window in its window list.
inline bool managed(xcb_window_t window)
{
    return contains(x11Property(x11Root(), "_NET_CLIENT_LIST", XCB_ATOM_WINDOW), window);
}

} // namespace vorelo::testing
