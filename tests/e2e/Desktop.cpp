/*
 * Sets up a throwaway X desktop for end-to-end tests and answers questions about what is on it.
 * The constructor starts a virtual display, two private buses and a trayer panel, exports their
 * addresses with setenv, then installs the build into a prefix under the temporary home. Each
 * screen query opens its own xcb connection, walks the root's viewable children through
 * anyTopLevel, and reads geometry, titles or pixels. The stored-value helpers decode the defaults
 * JSON files under the same home. The destructor stops the tray before it clears the system bus
 * variable.
 */
#include "tests/e2e/Desktop.hpp"

#include "platform/defaults/file/FileDefaults.hpp"

#include <QImage>
#include <QMap>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <xcb/xcb.h>

namespace vorelo::testing {

namespace {

// An unset variable comes back as "", so callers build paths and commands from an empty string
// instead of dereferencing null.
std::string environment(const char *name)
{
    const char *value = std::getenv(name);
    return value ? value : "";
}

// One connection per question keeps the helpers independent of each other.
struct Connection {
    // Takes the first screen from the setup's roots iterator, so every query sees screen 0 of the
    // display. A connection error throws here, rather than leaving a handle on which every later
    // request would fail.
    explicit Connection(const std::string &display) : c(xcb_connect(display.c_str(), nullptr))
    {
        if (xcb_connection_has_error(c))
            throw std::runtime_error("cannot connect to " + display);
        screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    }
    ~Connection() { xcb_disconnect(c); }
    xcb_connection_t *c;
    xcb_screen_t *screen;
};

// Holds an xcb reply, which must be released with free; the destructor does that. A failed request
// gives a null reply, which tests false.
template <typename Reply> struct Owned {
    Reply *r;
    ~Owned() { std::free(r); }
    Reply *operator->() const { return r; }
    explicit operator bool() const { return r != nullptr; }
};

// Viewable children of the root window (there is no window manager to reparent them).
template <typename F> bool anyTopLevel(const std::string &display, F &&match)
{
    // X returns the root's children in bottom-to-top stacking order, so the first match found is
    // the lowest viewable window that matches.
    Connection x(display);
    Owned<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(x.c, xcb_query_tree(x.c, x.screen->root), nullptr)};
    if (!tree)
        return false;
    const xcb_window_t *children = xcb_query_tree_children(tree.r);
    for (int i = 0; i < xcb_query_tree_children_length(tree.r); ++i) {
        Owned<xcb_get_window_attributes_reply_t> attributes{
            xcb_get_window_attributes_reply(x.c, xcb_get_window_attributes(x.c, children[i]), nullptr)};
        // A child whose attributes request fails counts as not viewable and is skipped, as
        // unmapped children are.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        if (match(x, children[i]))
            return true;
    }
    return false;
}

} // namespace

// The display comes first because its name goes into DISPLAY. Everything passed to setenv reaches
// this process and every child started later, including trayer below and launch().
Desktop::Desktop(const std::string &panelTint, const std::string &edge)
{
    display_ = std::make_unique<VirtualDisplay>(1280, 800);
    session_ = std::make_unique<PrivateBus>();
    session_->makeSessionBus();
    system_ = std::make_unique<PrivateBus>();
    // What the application and the tray host find in their environment.
    setenv("DISPLAY", display_->name().c_str(), 1);
    setenv("DBUS_SYSTEM_BUS_ADDRESS", system_->address().c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    // Leaks are the unit tests' business; here only behaviour counts.
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);

    // Example: panelTint "0x202020" with edge "top" gives an opaque-free panel: "--transparent
    // true --alpha 0 --tint 0x202020". An empty tint gives an opaque panel.
    std::vector<std::string> tray{"trayer", "--edge", edge, "--align", "right", "--widthtype", "request", "--height", "24"};
    if (panelTint.empty())
        tray.insert(tray.end(), {"--transparent", "false"});
    else
        tray.insert(tray.end(), {"--transparent", "true", "--alpha", "0", "--tint", panelTint});
    tray_ = std::make_unique<Subprocess>(tray);

    prefix_ = home_.root() / "prefix";
    // The quoting lets paths with spaces through the shell. A non-zero exit throws, so a Desktop
    // never exists without the installed program.
    const std::string install = std::string("\"") + VORELO_CMAKE_COMMAND + "\" --install \"" + environment("VORELO_BUILD_DIR")
                                + "\" --prefix \"" + prefix_.string() + "\" >/dev/null";
    if (std::system(install.c_str()) != 0)
        throw std::runtime_error("cmake --install failed");
}

Desktop::~Desktop()
{
    // The tray is stopped explicitly, ahead of the members that are destroyed after this body in
    // reverse declaration order. Only the system bus variable is unset; DISPLAY and the others
    // stay set.
    tray_.reset();
    unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}

std::unique_ptr<Subprocess> Desktop::launch() const
{
    // The child inherits the environment that the constructor exported.
    return std::make_unique<Subprocess>(std::vector<std::string>{vorelo().string()});
}

namespace {
// Yields nullopt in three cases: the file does not decode, the key is absent, or the value is not
// bytes (for example the boolean "onboarded").
std::optional<QByteArray> storedIn(const std::filesystem::path &file, const char *key)
{
    const std::string text = readFile(file);
    const auto values = FileDefaults::decode(QByteArray::fromStdString(text));
    if (!values)
        return std::nullopt;
    const auto it = values->find(QString::fromLatin1(key));
    if (it == values->end())
        return std::nullopt;
    if (const auto *bytes = std::get_if<QByteArray>(&*it))
        return *bytes;
    return std::nullopt;
}
} // namespace

std::optional<QByteArray> Desktop::storedData(const char *key) const
{
    return storedIn(home_.configHome() / "vorelo" / "defaults.json", key);
}

std::optional<QByteArray> Desktop::storedGroupData(const char *key) const
{
    return storedIn(home_.dataHome() / "vorelo" / "groups" / (std::string(VORELO_APP_GROUP) + ".json"), key);
}

// Rewrites defaults.json as a whole, so any earlier keys are lost. Because insert replaces, an
// "onboarded" entry in data is overwritten by the flag.
void Desktop::storeDefaults(const QMap<QString, QByteArray> &data, bool onboarded) const
{
    QMap<QString, DefaultsValue> values;
    for (auto it = data.begin(); it != data.end(); ++it)
        values.insert(it.key(), it.value());
    values.insert(QStringLiteral("onboarded"), onboarded);
    writeFile(home_.configHome() / "vorelo" / "defaults.json", FileDefaults::encode(values).toStdString());
}

bool Desktop::screenCovered() const
{
    // Only the size is compared, not the position. On the 1280 x 800 display, a 1280 x 800 window
    // at any offset counts as covering the screen.
    return anyTopLevel(display(), [](Connection &x, xcb_window_t w) {
        Owned<xcb_get_geometry_reply_t> g{xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, w), nullptr)};
        return g && g->width == x.screen->width_in_pixels && g->height == x.screen->height_in_pixels;
    });
}

namespace {
bool titled(Connection &x, xcb_window_t w, const QString &title)
{
    // The length is in 4-byte units, so at most 1024 bytes of WM_NAME are read. A longer title is
    // cut short and never compares equal.
    const auto cookie = xcb_get_property(x.c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    Owned<xcb_get_property_reply_t> name{xcb_get_property_reply(x.c, cookie, nullptr)};
    if (!name)
        return false;
    const auto *bytes = static_cast<const char *>(xcb_get_property_value(name.r));
    return QString::fromUtf8(bytes, xcb_get_property_value_length(name.r)) == title;
}
} // namespace

bool Desktop::windowTitled(const QString &title) const
{
    return anyTopLevel(display(), [&](Connection &x, xcb_window_t w) { return titled(x, w, title); });
}

std::optional<QRect> Desktop::windowPlace(const QString &title) const
{
    std::optional<QRect> place;
    // A titled window whose geometry request fails does not end the search. Geometry is relative
    // to the parent, and for these children the parent is the root.
    anyTopLevel(display(), [&](Connection &x, xcb_window_t w) {
        if (!titled(x, w, title))
            return false;
        Owned<xcb_get_geometry_reply_t> g{xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, w), nullptr)};
        if (g)
            place = QRect(g->x, g->y, g->width, g->height);
        return bool(g);
    });
    return place;
}

QImage Desktop::grab(const QRect &area) const
{
    // Coordinates are narrowed to 16 bits, and all planes are read. On failure the result is a
    // null QImage.
    Connection x(display());
    Owned<xcb_get_image_reply_t> image{xcb_get_image_reply(
        x.c,
        xcb_get_image(x.c, XCB_IMAGE_FORMAT_Z_PIXMAP, x.screen->root, int16_t(area.x()), int16_t(area.y()),
                      uint16_t(area.width()), uint16_t(area.height()), ~0u),
        nullptr)};
    if (!image)
        return {};
    // copy() detaches the image from the reply's buffer, which Owned frees when the function
    // returns.
    return QImage(xcb_get_image_data(image.r), area.width(), area.height(), QImage::Format_RGB32).copy();
}

std::optional<Desktop::TrayIcon> Desktop::trayIcon() const
{
    // trayer's panel holds one socket per icon, and each socket the icon's own window.
    std::optional<TrayIcon> found;
    // Walks panel, then socket, then icon. Only the first viewable top level that holds a sized
    // icon yields a result.
    anyTopLevel(display(), [&](Connection &x, xcb_window_t panel) {
        const auto children = [&](xcb_window_t w) {
            std::vector<xcb_window_t> list;
            Owned<xcb_query_tree_reply_t> tree{xcb_query_tree_reply(x.c, xcb_query_tree(x.c, w), nullptr)};
            if (tree)
                list.assign(xcb_query_tree_children(tree.r), xcb_query_tree_children(tree.r) + xcb_query_tree_children_length(tree.r));
            return list;
        };
        const auto placeOf = [&](xcb_window_t w) -> std::optional<QRect> {
            Owned<xcb_get_geometry_reply_t> g{xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, w), nullptr)};
            // Geometry alone is relative to each window's parent, so translating (0, 0) to the
            // root gives the place on screen.
            Owned<xcb_translate_coordinates_reply_t> t{xcb_translate_coordinates_reply(
                x.c, xcb_translate_coordinates(x.c, w, x.screen->root, 0, 0), nullptr)};
            if (!g || !t)
                return std::nullopt;
            return QRect(t->dst_x, t->dst_y, g->width, g->height);
        };
        for (const xcb_window_t socket : children(panel)) {
            Owned<xcb_get_window_attributes_reply_t> a{
                xcb_get_window_attributes_reply(x.c, xcb_get_window_attributes(x.c, socket), nullptr)};
            if (!a || a->map_state != XCB_MAP_STATE_VIEWABLE)
                continue;
            for (const xcb_window_t icon : children(socket)) {
                const auto window = placeOf(icon);
                const auto slot = placeOf(socket);
                // A socket starts at 1 x 1 and gets its size once the icon is docked.
                if (window && slot && slot->width() > 1 && window->width() > 1) {
                    found = TrayIcon{*window, *slot};
                    return true;
                }
            }
        }
        return false;
    });
    return found;
}

std::filesystem::path Desktop::screenshot(const std::string &name) const
{
    Connection x(display());
    const auto w = x.screen->width_in_pixels;
    const auto h = x.screen->height_in_pixels;
    Owned<xcb_get_image_reply_t> image{xcb_get_image_reply(
        x.c, xcb_get_image(x.c, XCB_IMAGE_FORMAT_Z_PIXMAP, x.screen->root, 0, 0, w, h, ~0u), nullptr)};
    if (!image)
        return {};
    // The image still points into the reply's buffer, which is safe here because it is saved
    // before the reply is freed.
    const QImage shot(xcb_get_image_data(image.r), w, h, QImage::Format_RGB32);
    // With VORELO_BUILD_DIR unset, the folder is the relative path "e2e".
    const auto folder = std::filesystem::path(environment("VORELO_BUILD_DIR")) / "e2e";
    std::filesystem::create_directories(folder);
    const auto path = folder / (name + ".png");
    shot.save(QString::fromStdString(path.string()));
    return path;
}

} // namespace vorelo::testing
