/*
 * Queries X11 state over the Qt application's own xcb connection, so the application must run on
 * the xcb platform. x11Atom turns a name into an atom with one blocking round trip; x11Property
 * uses it to fetch a window's 32-bit values, and x11Root gives the first screen's root for
 * properties kept there.
 */
#pragma once
// Reading window properties on the X server the test's Qt application is connected to.
#include <QGuiApplication>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <xcb/xcb.h>

namespace vorelo::testing {

inline xcb_connection_t *x11Connection()
{
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

inline xcb_atom_t x11Atom(const char *name)
{
    xcb_connection_t *c = x11Connection();
    // only_if_exists is 0, so the server creates the atom if the name is new.
    auto *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
    const xcb_atom_t result = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    std::free(reply);
    return result;
}

// The 32-bit values of a property; empty when it is missing or of another format.
inline std::vector<uint32_t> x11Property(xcb_window_t window, const char *name, xcb_atom_t type = XCB_ATOM_ANY)
{
    xcb_connection_t *c = x11Connection();
    // Offset 0 and length 64 count 32-bit units, so at most 64 values are read; the property is
    // not deleted.
    auto *reply = xcb_get_property_reply(c, xcb_get_property(c, 0, window, x11Atom(name), type, 0, 64), nullptr);
    std::vector<uint32_t> values;
    if (reply && reply->format == 32) {
        const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply));
        // The length is in bytes: 12 bytes give 3 values.
        values.assign(data, data + xcb_get_property_value_length(reply) / 4);
    }
    std::free(reply);
    return values;
}

inline std::vector<uint32_t> x11Property(const QWidget *window, const char *name, xcb_atom_t type = XCB_ATOM_ANY)
{
    return x11Property(xcb_window_t(window->winId()), name, type);
}

inline xcb_window_t x11Root()
{
    return xcb_setup_roots_iterator(xcb_get_setup(x11Connection())).data->root;
}

inline bool contains(const std::vector<uint32_t> &values, uint32_t wanted)
{
    return std::find(values.begin(), values.end(), wanted) != values.end();
}

} // namespace vorelo::testing
