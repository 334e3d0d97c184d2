#include "platform/stacking/x11/X11Stacking.hpp"

#include <QGuiApplication>
#include <QWindow>
#include <QtGui/qguiapplication_platform.h>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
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

// A request to the window manager about a mapped window, as EWMH has clients send it.
void tellWindowManager(xcb_connection_t *c, xcb_window_t window, xcb_atom_t type, std::vector<uint32_t> data)
{
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    data.resize(5);
    std::copy(data.begin(), data.end(), event.data.data32);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&event));
}

} // namespace

namespace {

// Runs `mapped` once, when the window is next mapped.
class MapWatch : public QObject {
public:
    explicit MapWatch(QWindow &window, std::function<void()> mapped) : QObject(&window)
    {
        setObjectName(name);
        connect(&window, &QWindow::visibleChanged, this, [this, mapped = std::move(mapped)](bool visible) {
            if (!visible)
                return;
            // Qt says so before it maps the window: after it, once the event loop turns.
            QMetaObject::invokeMethod(
                this,
                [this, mapped] {
                    mapped();
                    deleteLater();
                },
                Qt::QueuedConnection);
        });
    }
    static constexpr const char *name = "vorelo-x11-map-watch";
};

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

    const uint32_t allDesktops = 0xFFFFFFFF;
    std::vector<xcb_atom_t> states{
        atom(c, stacking == Stacking::above ? "_NET_WM_STATE_ABOVE" : "_NET_WM_STATE_BELOW"),
        atom(c, "_NET_WM_STATE_STICKY"),
    };
    // xfwm4's switcher leaves out windows that skip the pager, openbox's those that skip the task bar,
    // KWin's those in its own state.
    if (switcher == Switcher::skipped) {
        states.push_back(atom(c, "_NET_WM_STATE_SKIP_PAGER"));
        states.push_back(atom(c, "_NET_WM_STATE_SKIP_TASKBAR"));
        states.push_back(atom(c, "_KDE_NET_WM_STATE_SKIP_SWITCHER"));
    }
    const xcb_atom_t desktopAtom = atom(c, "_NET_WM_DESKTOP"), stateAtom = atom(c, "_NET_WM_STATE");
    // Mapped, the window manager owns these properties and takes requests instead (source 1: an
    // application).
    const auto request = [c, id, desktopAtom, stateAtom, states] {
        constexpr uint32_t add = 1, application = 1;
        tellWindowManager(c, id, desktopAtom, {allDesktops, application});
        for (size_t i = 0; i < states.size(); i += 2)
            tellWindowManager(c, id, stateAtom, {add, states[i], i + 1 < states.size() ? states[i + 1] : 0, application});
        xcb_flush(c);
    };
    if (window.isVisible()) {
        request();
        return;
    }
    // Before a map the window manager reads these as the initial state (and forgets them when the
    // window is unmapped); Qt merges its own states into an existing _NET_WM_STATE rather than
    // replacing it.
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, desktopAtom, XCB_ATOM_CARDINAL, 32, 1, &allDesktops);
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, stateAtom, XCB_ATOM_ATOM, 32, uint32_t(states.size()), states.data());
    xcb_flush(c);
    // KWin puts a window transient for its group (Qt's tool windows are) on its group's desktop, not
    // on the one it asks for: once mapped, it asks again.
    qDeleteAll(window.findChildren<QObject *>(QString::fromLatin1(MapWatch::name), Qt::FindDirectChildrenOnly));
    new MapWatch(window, request);
}

} // namespace vorelo
