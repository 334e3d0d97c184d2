/*
 * Answers window queries from the EWMH properties on an X server through xcb. connection() opens
 * the display lazily, picks the selected screen's root and interns the atoms in one batch,
 * reopening whenever the last connection reports an error. Each query reads root properties and,
 * through Connection::clients, each window's pid, workspace, type, state and optionally mapping
 * and geometry, with all requests pipelined. frontmostApplication follows _NET_ACTIVE_WINDOW;
 * onScreenWindows filters the stacking list and assigns layers from types and states.
 */
#include "platform/windows/x11/X11WindowSystem.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <xcb/xcb.h>

namespace vorelo {

namespace {

// Each enumerator indexes both kAtomNames and Connection::atoms, so the two must stay in the same
// order; atomCount sizes both.
enum Atom {
    netActiveWindow,
    netClientListStacking,
    netClientList,
    netCurrentDesktop,
    netWmPid,
    netWmDesktop,
    netWmWindowType,
    netWmWindowTypeDesktop,
    netWmWindowTypeDock,
    netWmWindowTypeNormal,
    netWmWindowTypeDialog,
    netWmState,
    netWmStateHidden,
    netWmStateAbove,
    atomCount
};
constexpr std::array<const char *, atomCount> kAtomNames = {
    "_NET_ACTIVE_WINDOW",          "_NET_CLIENT_LIST_STACKING", "_NET_CLIENT_LIST",
    "_NET_CURRENT_DESKTOP",        "_NET_WM_PID",               "_NET_WM_DESKTOP",
    "_NET_WM_WINDOW_TYPE",         "_NET_WM_WINDOW_TYPE_DESKTOP", "_NET_WM_WINDOW_TYPE_DOCK",
    "_NET_WM_WINDOW_TYPE_NORMAL",  "_NET_WM_WINDOW_TYPE_DIALOG", "_NET_WM_STATE",
    "_NET_WM_STATE_HIDDEN",        "_NET_WM_STATE_ABOVE",
};

// Layers as the window list reports them: only normal application windows are on layer 0.
constexpr qint64 kNormalLayer = 0;
// Which nonzero layer applies is decided by the order of checks in onScreenWindows: dock first,
// then other types, then the above state.
constexpr qint64 kAboveLayer = 3;
constexpr qint64 kDockLayer = 20;
constexpr qint64 kOtherLayer = 101;

// Sanity bound for list properties; a session never has this many windows.
constexpr uint32_t kMaxLongs = 65536;

// xcb replies are allocated by the library and released with free; Reply owns one.
template <typename T> struct FreeDeleter {
    void operator()(T *p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter<T>>;

// The 32-bit values of a property reply (empty for a missing property or another format).
std::vector<uint32_t> values32(const Reply<xcb_get_property_reply_t> &reply)
{
    // Null when the request failed; any format other than 32 means the values are not 32-bit.
    if (!reply || reply->format != 32)
        return {};
    const auto *data = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    // The length is in bytes, so 4 window ids give 16 bytes and n = 4.
    const int n = xcb_get_property_value_length(reply.get()) / 4;
    return std::vector<uint32_t>(data, data + std::max(n, 0));
}

bool contains(const std::vector<uint32_t> &v, uint32_t x) { return std::find(v.begin(), v.end(), x) != v.end(); }

} // namespace

struct X11WindowSystem::Connection {
    // Null until connection() sets it; the destructor disconnects whatever xcb_connect returned,
    // error connections included.
    xcb_connection_t *c = nullptr;
    xcb_window_t root = 0;
    // Server atoms in Atom order, all filled before connection() hands the Connection out.
    std::array<xcb_atom_t, atomCount> atoms{};

    ~Connection()
    {
        if (c)
            xcb_disconnect(c);
    }

    // longs is the most 32-bit units read from offset 0; the default 1 reads one value, of any
    // property type.
    xcb_get_property_cookie_t ask(xcb_window_t w, Atom a, uint32_t longs = 1)
    {
        return xcb_get_property(c, 0, w, atoms[a], XCB_ATOM_ANY, 0, longs);
    }
    Reply<xcb_get_property_reply_t> take(xcb_get_property_cookie_t cookie)
    {
        // Blocks until the reply arrives; null on error, the error itself being discarded.
        return Reply<xcb_get_property_reply_t>(xcb_get_property_reply(c, cookie, nullptr));
    }
    std::optional<uint32_t> first(const Reply<xcb_get_property_reply_t> &reply)
    {
        const auto v = values32(reply);
        // A missing, non-32-bit or empty property gives nullopt.
        return v.empty() ? std::nullopt : std::optional<uint32_t>(v.front());
    }

    // One managed window and what its owner and the window manager say about it.
    struct Client {
        xcb_window_t id = 0;
        std::optional<uint32_t> pid;
        std::optional<uint32_t> desktop;
        std::vector<uint32_t> types;
        std::vector<uint32_t> states;
        // viewable and size stay false and unset when clients ran without geometry.
        bool viewable = false;
        std::optional<QSizeF> size;
        bool isDesktop(const Connection &cn) const { return contains(types, cn.atoms[netWmWindowTypeDesktop]); }
    };

    // The managed windows, bottom to top. All requests go out before the first reply is read, so
    // the whole list costs one round trip.
    std::vector<Client> clients(bool withGeometry)
    {
        // Up to kMaxLongs window ids; when the stacking list is missing the plain client list is
        // used, whose order need not follow stacking.
        auto list = values32(take(ask(root, netClientListStacking, kMaxLongs)));
        if (list.empty())
            list = values32(take(ask(root, netClientList, kMaxLongs)));
        struct Cookies {
            xcb_get_property_cookie_t pid, desktop, type, state;
            xcb_get_window_attributes_cookie_t attributes;
            xcb_get_geometry_cookie_t geometry;
        };
        std::vector<Cookies> cookies;
        cookies.reserve(list.size());
        for (uint32_t w : list) {
            // Types and states read up to 32 atoms each, pid and desktop one value; the attribute
            // and geometry cookies stay empty unless requested.
            Cookies k{ask(w, netWmPid), ask(w, netWmDesktop), ask(w, netWmWindowType, 32), ask(w, netWmState, 32), {}, {}};
            if (withGeometry) {
                k.attributes = xcb_get_window_attributes(c, w);
                k.geometry = xcb_get_geometry(c, w);
            }
            cookies.push_back(k);
        }
        std::vector<Client> out;
        out.reserve(list.size());
        // Replies are read in request order; a failed one leaves its field empty instead of
        // dropping the window.
        for (size_t i = 0; i < list.size(); ++i) {
            Client cl;
            cl.id = list[i];
            cl.pid = first(take(cookies[i].pid));
            cl.desktop = first(take(cookies[i].desktop));
            cl.types = values32(take(cookies[i].type));
            cl.states = values32(take(cookies[i].state));
            if (withGeometry) {
                Reply<xcb_get_window_attributes_reply_t> a(xcb_get_window_attributes_reply(c, cookies[i].attributes, nullptr));
                Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, cookies[i].geometry, nullptr));
                // Only XCB_MAP_STATE_VIEWABLE counts, so unmapped windows and those under an
                // unmapped parent are not on screen.
                cl.viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
                if (g)
                    cl.size = QSizeF(g->width, g->height);
            }
            out.push_back(std::move(cl));
        }
        return out;
    }
};

X11WindowSystem::X11WindowSystem(std::string displayName) : displayName_(std::move(displayName)) {}
X11WindowSystem::~X11WindowSystem() = default;

// The open connection, made again when the last one broke; none without an X server.
X11WindowSystem::Connection *X11WindowSystem::connection()
{
    // An existing connection is reused until xcb reports an error on it, as after the server went
    // away.
    if (connection_ && xcb_connection_has_error(connection_->c) == 0)
        return connection_.get();
    connection_.reset();
    // With no name and no DISPLAY there is nothing to connect to; each later call checks again.
    if (displayName_.empty() && !std::getenv("DISPLAY"))
        return nullptr;
    auto cn = std::make_unique<Connection>();
    int screenNumber = 0;
    // screenNumber receives the screen the display name selects.
    cn->c = xcb_connect(displayName_.empty() ? nullptr : displayName_.c_str(), &screenNumber);
    if (xcb_connection_has_error(cn->c))
        return nullptr;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(cn->c));
    // Steps the roots iterator to that screen; a number past the last screen leaves no root.
    for (int i = 0; i < screenNumber && it.rem; ++i)
        xcb_screen_next(&it);
    if (!it.rem)
        return nullptr;
    cn->root = it.data->root;
    std::array<xcb_intern_atom_cookie_t, atomCount> cookies;
    for (size_t i = 0; i < atomCount; ++i)
        cookies[i] = xcb_intern_atom(cn->c, 0, uint16_t(std::strlen(kAtomNames[i])), kAtomNames[i]);
    for (size_t i = 0; i < atomCount; ++i) {
        Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(cn->c, cookies[i], nullptr));
        // Any failed atom abandons this connection; cn's destructor disconnects it and the next
        // call tries again.
        if (!r)
            return nullptr;
        cn->atoms[i] = r->atom;
    }
    connection_ = std::move(cn);
    return connection_.get();
}

std::optional<FrontmostApplication> X11WindowSystem::frontmostApplication()
{
    Connection *cn = connection();
    if (!cn)
        return std::nullopt;
    // _NET_ACTIVE_WINDOW on the root names the focused client; 0 or a missing property means none.
    const auto active = cn->first(cn->take(cn->ask(cn->root, netActiveWindow)));
    if (!active || *active == XCB_WINDOW_NONE)
        return std::nullopt;
    const auto types = values32(cn->take(cn->ask(*active, netWmWindowType, 32)));
    const auto pid = cn->first(cn->take(cn->ask(*active, netWmPid)));
    // Without _NET_WM_PID the owner is unknown, so no application is reported.
    if (!pid)
        return std::nullopt;
    FrontmostApplication app{qint64(*pid), contains(types, cn->atoms[netWmWindowTypeDesktop])};
    // The process that draws the desktop is the desktop, whichever of its windows has the focus.
    if (!app.isDesktop)
        for (const auto &client : cn->clients(false))
            if (client.pid == *pid && client.isDesktop(*cn))
                app.isDesktop = true;
    return app;
}

std::vector<WindowInfo> X11WindowSystem::onScreenWindows()
{
    Connection *cn = connection();
    if (!cn)
        return {};
    // Missing when the manager reports no workspaces; then no window is filtered by workspace.
    const auto current = cn->first(cn->take(cn->ask(cn->root, netCurrentDesktop)));
    auto clients = cn->clients(true);
    std::vector<WindowInfo> out;
    // clients is bottom to top, so walking it backwards lists windows front to back.
    for (auto it = clients.rbegin(); it != clients.rend(); ++it) {
        const auto &cl = *it;
        // Unmapped, _NET_WM_STATE_HIDDEN and desktop-typed windows are left out.
        if (!cl.viewable || contains(cl.states, cn->atoms[netWmStateHidden]) || cl.isDesktop(*cn))
            continue;
        // Windows on another workspace are not on screen (0xFFFFFFFF: on all workspaces).
        if (current && cl.desktop && *cl.desktop != 0xFFFFFFFFu && *cl.desktop != *current)
            continue;
        WindowInfo info;
        // Without a pid, ownerPid stays unset.
        if (cl.pid)
            info.ownerPid = qint64(*cl.pid);
        // Untyped windows count as normal, and so do dialogs.
        const bool normalType = cl.types.empty() || contains(cl.types, cn->atoms[netWmWindowTypeNormal])
                                || contains(cl.types, cn->atoms[netWmWindowTypeDialog]);
        // The first match wins: a normal window with _NET_WM_STATE_ABOVE gets kAboveLayer, a dock
        // with it kDockLayer, and a window of any other type kOtherLayer.
        if (contains(cl.types, cn->atoms[netWmWindowTypeDock]))
            info.layer = kDockLayer;
        else if (!normalType)
            info.layer = kOtherLayer;
        else if (contains(cl.states, cn->atoms[netWmStateAbove]))
            info.layer = kAboveLayer;
        else
            info.layer = kNormalLayer;
        // Geometry width and height only; the position is not read.
        info.size = cl.size;
        out.push_back(info);
    }
    return out;
}

} // namespace vorelo
