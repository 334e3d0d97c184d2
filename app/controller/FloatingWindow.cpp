/*
 * Sets window-manager hints on an X11 window so it stays on every desktop and above other windows;
 * on any other Qt platform, or without an X connection, it does nothing. Atoms are interned one at
 * a time with a blocking round trip, and the new properties are flushed to the server at once.
 */
#include "app/controller/FloatingWindow.hpp"

#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <array>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace vorelo {

namespace {

xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const auto cookie = xcb_intern_atom(connection, 0, static_cast<uint16_t>(std::strlen(name)), name);
    // This blocks until the server replies. A failed lookup gives XCB_ATOM_NONE, which goes into
    // the property as it is.
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t result = reply->atom;
    // xcb allocates replies with malloc, and the caller must free them.
    std::free(reply);
    return result;
}

} // namespace

void keepAboveOnAllDesktops(QWidget &window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    // winId() creates the native window if it does not exist yet, and the properties below need
    // that window.
    const auto id = static_cast<xcb_window_t>(window.winId());

    // Before the first map the window manager reads these as the initial state; Qt merges its own
    // above state into an existing _NET_WM_STATE rather than replacing it.
    const uint32_t allDesktops = 0xFFFFFFFF;
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom(connection, "_NET_WM_DESKTOP"),
                        XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    const std::array<xcb_atom_t, 2> states{atom(connection, "_NET_WM_STATE_STICKY"),
                                           atom(connection, "_NET_WM_STATE_ABOVE")};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, id, atom(connection, "_NET_WM_STATE"), XCB_ATOM_ATOM,
                        32, static_cast<uint32_t>(states.size()), states.data());
    xcb_flush(connection);
}

} // namespace vorelo
