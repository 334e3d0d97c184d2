/*
 * Checks under X11 that every break-flow window carries the EWMH hints for all desktops and the
 * above layer. The helpers talk straight to the X server over Qt's own xcb connection. They intern
 * atom names, read 32-bit window properties, and look for an atom in a list. The test opens each
 * window in turn and checks the properties the window manager would read.
 */
#include "app/controller/DesktopBreakWindows.hpp"
#include "app/controller/KeyableWindow.hpp"
#include "app/controller/tests/windows/ManualTimerSource.hpp"
#include "app/controller/tests/windows/WindowTesting.hpp"
#include "kit/BreakRoutines.hpp"

#include <QGuiApplication>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace vorelo {
namespace {

xcb_connection_t *connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_atom_t atom(const char *name)
{
    // The reply is allocated by xcb and freed with std::free. A missing reply gives XCB_ATOM_NONE.
    auto *reply = xcb_intern_atom_reply(connection(), xcb_intern_atom(connection(), 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

std::vector<uint32_t> property(const QWidget *window, const char *name, xcb_atom_t type)
{
    auto *reply = xcb_get_property_reply(
        connection(), xcb_get_property(connection(), 0, xcb_window_t(window->winId()), atom(name), type, 0, 64), nullptr);
    std::vector<uint32_t> values;
    // Only format-32 properties are read. Any other format, or no reply, yields an empty vector,
    // which fails the expectations.
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        // The value length is in bytes, so dividing by 4 gives the number of 32-bit entries.
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

bool has(const std::vector<uint32_t> &values, xcb_atom_t wanted)
{
    return std::find(values.begin(), values.end(), wanted) != values.end();
}

void expectStickyAndAbove(const char *name, const QWidget *window)
{
    ASSERT_NE(window, nullptr) << name;
    // Flushing sends any requests still buffered on the connection before the properties are read.
    xcb_flush(connection());
    // In EWMH, 0xFFFFFFFF as _NET_WM_DESKTOP means the window shows on all desktops.
    EXPECT_EQ(property(window, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL), std::vector<uint32_t>{0xFFFFFFFF}) << name;
    const auto states = property(window, "_NET_WM_STATE", XCB_ATOM_ATOM);
    EXPECT_TRUE(has(states, atom("_NET_WM_STATE_STICKY"))) << name;
    EXPECT_TRUE(has(states, atom("_NET_WM_STATE_ABOVE"))) << name;
}

// Every break-flow window asks the window manager for all desktops and the above layer.
TEST(FloatingWindowX11, BreakWindowsAreStickyAndAbove)
{
    testing::ManualTimerSource timers;
    DesktopBreakWindows windows(&timers);
    windows.showBreak(tamble::BreakRoutines::all().front(), [](bool, qint64) {});
    expectStickyAndAbove("guided break", windows.breakPanel());
    windows.showOverlays("m", [] {}, [] {}, [] {});
    // value(0) gives a null pointer if no overlay exists, which the ASSERT in the helper reports.
    expectStickyAndAbove("overlay", windows.overlays().value(0));
    // All windows are closed before the prompt is shown.
    windows.closeAll();
    windows.showPrompt("t", "m", {});
    expectStickyAndAbove("prompt", windows.prompt());
    windows.showEyeBreak(20, [](bool) {});
    expectStickyAndAbove("eye break", windows.eyePanel());
    windows.closeAll();
    // Processes deferred deletions so the closed windows are destroyed before the test ends.
    testing::flushDeletes();
}

} // namespace
} // namespace vorelo
