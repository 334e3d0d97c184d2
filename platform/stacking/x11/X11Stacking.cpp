#include "platform/stacking/x11/X11Stacking.hpp"

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QGuiApplication>
#include <QList>
#include <QPointer>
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

xcb_window_t rootOf(xcb_connection_t *c)
{
    return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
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
    xcb_send_event(c, 0, rootOf(c), XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char *>(&event));
}

xcb_connection_t *x11Connection()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// The windows the user only passes through; gone ones drop out.
QList<QPointer<QWindow>> &passedOver()
{
    static QList<QPointer<QWindow>> windows;
    return windows;
}

bool isPassedOver(xcb_window_t id)
{
    passedOver().removeAll(nullptr);
    return std::any_of(passedOver().cbegin(), passedOver().cend(),
                       [id](const QPointer<QWindow> &w) { return w->handle() && xcb_window_t(w->winId()) == id; });
}

// Follows the window manager's active window through the root window's property changes, which Qt
// listens to anyway, and the newest server time seen in events.
class ActiveWindowFollower final : public QAbstractNativeEventFilter {
public:
    explicit ActiveWindowFollower(xcb_connection_t *c)
        : c_(c), root_(rootOf(c)), activeAtom_(atom(c, "_NET_ACTIVE_WINDOW"))
    {
        readActive();
    }

    bool nativeEventFilter(const QByteArray &type, void *message, qintptr *) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        switch (event->response_type & 0x7f) {
        case XCB_PROPERTY_NOTIFY: {
            const auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            time = notify->time;
            if (notify->window == root_ && notify->atom == activeAtom_)
                readActive();
            break;
        }
        case XCB_KEY_PRESS:
        case XCB_KEY_RELEASE:
            time = reinterpret_cast<const xcb_key_press_event_t *>(event)->time;
            break;
        case XCB_BUTTON_PRESS:
        case XCB_BUTTON_RELEASE:
            time = reinterpret_cast<const xcb_button_press_event_t *>(event)->time;
            break;
        default:
            break;
        }
        return false;
    }

    xcb_window_t userWindow = XCB_WINDOW_NONE;
    xcb_timestamp_t time = XCB_CURRENT_TIME;

private:
    void readActive()
    {
        const auto cookie = xcb_get_property(c_, 0, root_, activeAtom_, XCB_ATOM_WINDOW, 0, 1);
        xcb_get_property_reply_t *reply = xcb_get_property_reply(c_, cookie, nullptr);
        if (reply && reply->format == 32 && xcb_get_property_value_length(reply) >= 4) {
            const xcb_window_t active = *static_cast<const xcb_window_t *>(xcb_get_property_value(reply));
            // None: the user works where X11 cannot tell (a Wayland window beside XWayland).
            if (!isPassedOver(active))
                userWindow = active;
        }
        std::free(reply);
    }

    xcb_connection_t *c_;
    xcb_window_t root_;
    xcb_atom_t activeAtom_;
};

// Started by the first window passed over, before it is shown: the active window then is the user's.
ActiveWindowFollower *follower(xcb_connection_t *c)
{
    static ActiveWindowFollower *one = [c] {
        auto *f = new ActiveWindowFollower(c); // lives as long as the process
        qGuiApp->installNativeEventFilter(f);
        return f;
    }();
    return one;
}

} // namespace

void x11PassOver(QWindow &window)
{
    xcb_connection_t *c = x11Connection();
    if (!c)
        return;
    if (!passedOver().contains(&window))
        passedOver().append(&window);
    follower(c);
}

void x11ReturnKeyboard()
{
    xcb_connection_t *c = x11Connection();
    if (!c)
        return;
    const ActiveWindowFollower *f = follower(c);
    const xcb_window_t window = f->userWindow;
    if (window == XCB_WINDOW_NONE)
        return;
    // Gone or minimised since: nothing to give the keyboard back to.
    xcb_get_window_attributes_reply_t *attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr);
    const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
    std::free(attributes);
    if (!viewable)
        return;
    // Asked as a pager asks, with a real time: xfwm4 takes a request without one for an
    // application's and may refuse it as stealing the focus.
    constexpr uint32_t pager = 2;
    tellWindowManager(c, window, atom(c, "_NET_ACTIVE_WINDOW"), {pager, f->time});
    // xfwm4 then sets the focus with the time of the last event it read, which the X server may
    // ignore as older than the panel's own focus; so the focus moves now, at the user's own time,
    // before the panel goes and the window manager picks a window of its own. Checked: a window gone
    // in between is no error to report.
    std::free(xcb_request_check(c, xcb_set_input_focus_checked(c, XCB_INPUT_FOCUS_POINTER_ROOT, window, f->time)));
}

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
    xcb_connection_t *c = x11Connection();
    if (!c)
        return;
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
