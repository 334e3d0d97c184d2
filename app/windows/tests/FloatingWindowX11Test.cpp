#include "app/windows/DesktopBreakWindows.hpp"
#include "app/windows/KeyableWindow.hpp"
#include "app/windows/RoutineTexts.hpp"
#include "app/windows/tests/ManualTimerSource.hpp"
#include "app/windows/tests/WindowTesting.hpp"
#include "app/windows/tests/X11Properties.hpp"
#include "kit/BreakRoutines.hpp"

#include <cstdlib>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace vorelo {
namespace {

using testing::contains;
using testing::x11Atom;
using testing::x11Connection;
using testing::x11Property;

void expectStickyAndAbove(const char *name, const QWidget *window)
{
    ASSERT_NE(window, nullptr) << name;
    xcb_flush(x11Connection());
    EXPECT_EQ(x11Property(window, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL), std::vector<uint32_t>{0xFFFFFFFF}) << name;
    const auto states = x11Property(window, "_NET_WM_STATE", XCB_ATOM_ATOM);
    EXPECT_TRUE(contains(states, x11Atom("_NET_WM_STATE_STICKY"))) << name;
    EXPECT_TRUE(contains(states, x11Atom("_NET_WM_STATE_ABOVE"))) << name;
}

// Every break-flow window asks the window manager for all desktops and the above layer.
TEST(FloatingWindowX11, BreakWindowsAreStickyAndAbove)
{
    testing::ManualTimerSource timers;
    DesktopBreakWindows windows(&timers);
    windows.showBreak(tamble::BreakRoutines::all().front(), [](bool, qint64) {});
    expectStickyAndAbove("guided break", windows.breakPanel());
    windows.showOverlays("m", [] {}, [] {}, [] {});
    expectStickyAndAbove("overlay", windows.overlays().value(0));
    windows.closeAll();
    windows.showPrompt("t", "m", {});
    expectStickyAndAbove("prompt", windows.prompt());
    windows.showEyeBreak(20, [](bool) {});
    expectStickyAndAbove("eye break", windows.eyePanel());
    windows.closeAll();
    testing::flushDeletes();
}

// The prompt and the eye-break panel appear without taking the keyboard, yet the window manager
// may give it to them (its input hint) and its window switcher lists them; the guided break and
// the break screen take the keyboard themselves and stay out of the switcher.
TEST(FloatingWindowX11, QuietPanelsCanBeGivenTheKeyboard)
{
    testing::ManualTimerSource timers;
    DesktopBreakWindows windows(&timers);
    // Switchers leave out what skips the task bar (openbox) or the pager (xfwm4), and tool windows.
    const auto skipsSwitcher = [](const QWidget *window) {
        xcb_flush(x11Connection());
        const auto states = x11Property(window, "_NET_WM_STATE", XCB_ATOM_ATOM);
        return contains(states, x11Atom("_NET_WM_STATE_SKIP_TASKBAR")) || contains(states, x11Atom("_NET_WM_STATE_SKIP_PAGER"))
               || contains(x11Property(window, "_NET_WM_WINDOW_TYPE", XCB_ATOM_ATOM), x11Atom("_NET_WM_WINDOW_TYPE_UTILITY"));
    };
    const auto acceptsInput = [](const QWidget *window) {
        // WM_HINTS: flags, then the input hint (flag 1).
        const auto hints = x11Property(window, "WM_HINTS", XCB_ATOM_WM_HINTS);
        return hints.size() < 2 || !(hints[0] & 1) || hints[1] != 0;
    };
    windows.showPrompt("t", "m", {});
    windows.showEyeBreak(20, [](bool) {});
    for (const QWidget *panel : {windows.prompt(), windows.eyePanel()}) {
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(skipsSwitcher(panel)) << panel->windowTitle().toStdString();
        EXPECT_TRUE(acceptsInput(panel)) << panel->windowTitle().toStdString();
    }
    windows.showBreak(tamble::BreakRoutines::all().front(), [](bool, qint64) {});
    EXPECT_TRUE(skipsSwitcher(windows.breakPanel()));
    windows.closeAll();
    testing::flushDeletes();
}

QByteArray textProperty(const QWidget *window, const char *name)
{
    auto *reply = xcb_get_property_reply(
        x11Connection(), xcb_get_property(x11Connection(), 0, xcb_window_t(window->winId()), x11Atom(name), XCB_ATOM_ANY, 0, 1024),
        nullptr);
    QByteArray value;
    if (reply && reply->format == 8)
        value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply)), xcb_get_property_value_length(reply));
    std::free(reply);
    return value;
}

// The guided-break panel offers closing only, and its title is the routine's alone.
TEST(FloatingWindowX11, GuidedBreakPanelHasACloseButtonAndTheRoutinesTitle)
{
    testing::ManualTimerSource timers;
    DesktopBreakWindows windows(&timers);
    const auto &routine = tamble::BreakRoutines::all().front();
    windows.showBreak(routine, [](bool, qint64) {});
    xcb_flush(x11Connection());
    // _MOTIF_WM_HINTS: flags, functions, decorations, input mode, status.
    const auto hints = x11Property(windows.breakPanel(), "_MOTIF_WM_HINTS", x11Atom("_MOTIF_WM_HINTS"));
    ASSERT_GE(hints.size(), 3u);
    constexpr uint32_t functionMinimize = 1u << 3, functionMaximize = 1u << 4, functionClose = 1u << 5;
    constexpr uint32_t decorMinimize = 1u << 5, decorMaximize = 1u << 6;
    EXPECT_FALSE(hints[1] & (functionMinimize | functionMaximize)) << std::hex << hints[1];
    EXPECT_TRUE(hints[1] & functionClose);
    EXPECT_FALSE(hints[2] & (decorMinimize | decorMaximize)) << std::hex << hints[2];
    EXPECT_EQ(QString::fromUtf8(textProperty(windows.breakPanel(), "_NET_WM_NAME")), localizedTitle(routine));
    windows.closeAll();
    testing::flushDeletes();
}

} // namespace
} // namespace vorelo
