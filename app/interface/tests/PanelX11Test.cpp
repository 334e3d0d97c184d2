// The tray panel under real X11 window managers (openbox, xfwm4) on a private Xvfb: every time it
// opens it is above other windows, on every desktop and out of the task bar, pager and switcher. A
// tool window's type alone does that on xfwm4 only, and window managers forget the state of a window
// once it is closed.
#include "app/interface/PanelWindow.hpp"
#include "app/windows/tests/X11WindowManagers.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TempHome.hpp"
#include "tests/support/WaitFor.hpp"

#include <QWidget>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace vorelo {
namespace {

using namespace vorelo::testing;

// What the window manager made of the window, in its own properties.
std::string describe(xcb_window_t window)
{
    std::string text = "desktop";
    for (uint32_t d : x11Property(window, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL))
        text += " " + std::to_string(d);
    text += ", states";
    for (uint32_t state : x11Property(window, "_NET_WM_STATE", XCB_ATOM_ATOM)) {
        auto *reply = xcb_get_atom_name_reply(x11Connection(), xcb_get_atom_name(x11Connection(), state), nullptr);
        text += " " + (reply ? std::string(xcb_get_atom_name_name(reply), size_t(xcb_get_atom_name_name_length(reply))) : "?");
        std::free(reply);
    }
    return text;
}

bool outOfTheWay(xcb_window_t window)
{
    const auto states = x11Property(window, "_NET_WM_STATE", XCB_ATOM_ATOM);
    for (const char *state : {"_NET_WM_STATE_ABOVE", "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"})
        if (!contains(states, x11Atom(state)))
            return false;
    // Every desktop (openbox says so without the sticky state).
    return x11Property(window, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL) == std::vector<uint32_t>{0xFFFFFFFF};
}

class PanelUnderWindowManager : public ::testing::TestWithParam<WindowManager> {};

TEST_P(PanelUnderWindowManager, OpensOutOfTheTaskBarOnEveryDesktopEachTime)
{
    const WindowManager &wm = GetParam();
    if (!haveProgram(wm.command.front()))
        GTEST_SKIP() << wm.command.front() << " is not installed";
    TempHome home;
    PrivateBus bus({"/usr/share/dbus-1/services"});
    bus.makeSessionBus();
    std::unique_ptr<Subprocess> manager;
    ASSERT_TRUE(startWindowManager(wm, manager));

    auto *content = new QWidget;
    content->setFixedSize(330, 420);
    PanelWindow panel(content);
    // Opened, closed and opened again: the second time the window manager starts from nothing.
    for (int round = 1; round <= 2; ++round) {
        SCOPED_TRACE(round);
        const QRect icon(1500, 0, 24, 24);
        panel.showAt(icon);
        const auto id = xcb_window_t(panel.winId());
        // Qt tells of the focus the panel lost as it closed a moment late, which closes it again as it
        // reopens at once: as a user would, the test clicks again.
        ASSERT_TRUE(waitFor([&] {
            if (!panel.isVisible())
                panel.showAt(icon);
            return managed(id);
        })) << wm.name << " did not manage the panel";
        EXPECT_TRUE(waitFor([&] { return outOfTheWay(id); })) << describe(id);
        panel.hide();
        // Withdrawn: out of the list and the window manager has forgotten its state.
        ASSERT_TRUE(waitFor([&] { return !managed(id) && x11Property(id, "_NET_WM_DESKTOP").empty(); })) << describe(id);
    }
}

INSTANTIATE_TEST_SUITE_P(X11, PanelUnderWindowManager, ::testing::ValuesIn(windowManagers), windowManagerName);

} // namespace
} // namespace vorelo
