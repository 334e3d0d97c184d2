#include "platform/stacking/x11/X11Stacking.hpp"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace vorelo {

namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

} // namespace

void x11KeepOnAllDesktops(QWindow &window, Stacking stacking, Switcher switcher)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *c = x11->connection();
    const auto id = static_cast<xcb_window_t>(window.winId());

    // Before the first map the window manager reads these as the initial state; Qt merges its own
    // states into an existing _NET_WM_STATE rather than replacing it.
    const uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    std::vector<xcb_atom_t> states{
        atom(c, stacking == Stacking::above ? "_NET_WM_STATE_ABOVE" : "_NET_WM_STATE_BELOW"),
        atom(c, "_NET_WM_STATE_STICKY"),
    };
    // xfwm4's switcher leaves out windows that skip the pager, openbox's those that skip the task bar.
    if (switcher == Switcher::skipped) {
        states.push_back(atom(c, "_NET_WM_STATE_SKIP_PAGER"));
        states.push_back(atom(c, "_NET_WM_STATE_SKIP_TASKBAR"));
    }
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, atom(c, "_NET_WM_STATE"), XCB_ATOM_ATOM, 32,
                        uint32_t(states.size()), states.data());
    xcb_flush(c);
}

} // namespace vorelo
