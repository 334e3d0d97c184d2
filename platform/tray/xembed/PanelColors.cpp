/*
 * Reads the colours of the panel behind a tray icon from the X server over xcb. trayForeground
 * reads the tray manager's _NET_SYSTEM_TRAY_COLORS property. backgroundBehind reads one pixel of
 * the icon's own window and decodes it through that window's TrueColor visual masks. Each X query
 * is a blocking request and reply, and any missing reply or unexpected format gives nullopt rather
 * than a guess. foregroundOn needs no server; it only picks a contrasting colour.
 */
#include "platform/tray/xembed/PanelColors.hpp"

#include <QByteArray>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace vorelo {

namespace {

// xcb allocates replies with malloc, so Reply must release them with free; holding them this way
// frees them on every early return.
struct FreeDeleter {
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

// Steps through the roots in order and returns null when the screen number is past the last one,
// e.g. screen 2 on a server with a single root.
xcb_screen_t *screenOf(xcb_connection_t *c, int screen)
{
    auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; it.rem && i < screen; ++i)
        xcb_screen_next(&it);
    return it.rem ? it.data : nullptr;
}

// only_if_exists is 1, so an unknown name creates no atom and comes back as XCB_ATOM_NONE; callers
// read that as "no such tray or property".
xcb_atom_t atom(xcb_connection_t *c, const QByteArray &name)
{
    Reply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(name.size()), name.constData()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Searches every depth's visuals on this screen and gives null when the id is not among them.
const xcb_visualtype_t *visualOf(xcb_screen_t *screen, xcb_visualid_t id)
{
    for (auto depths = xcb_screen_allowed_depths_iterator(screen); depths.rem; xcb_depth_next(&depths))
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
            if (visuals.data->visual_id == id)
                return visuals.data;
    return nullptr;
}

// Scales a masked field to 0..255. For a 5-bit red mask 0xf800 the shift is 11 and top is 31, so a
// field of 16 gives 16 * 255 / 31 = 131. A zero mask returns 0 instead of dividing by zero.
int channel(quint32 pixel, quint32 mask)
{
    if (!mask)
        return 0;
    const quint32 value = (pixel & mask) >> std::countr_zero(mask);
    const quint32 top = mask >> std::countr_zero(mask);
    return int(value * 255 / top);
}

} // namespace

// DISPLAY ":0.1" gives 1. ":0" has no dot and gives 0, as does a non-numeric or negative part. The
// dot is searched only after the last colon, so dots in a host name such as "a.b:0" are not taken.
int PanelColors::defaultScreen()
{
    const QByteArray display = qgetenv("DISPLAY");
    const auto colon = display.lastIndexOf(':');
    const auto dot = display.indexOf('.', colon < 0 ? 0 : colon);
    if (dot < 0)
        return 0;
    bool ok = false;
    const int screen = display.mid(dot + 1).toInt(&ok);
    return ok && screen >= 0 ? screen : 0;
}

// The owner of the per-screen tray selection is the tray's manager window. The property is read as
// up to 12 CARDINALs, and only the first three (the foreground's red, green and blue) are used.
std::optional<QColor> PanelColors::trayForeground(xcb_connection_t *c, int screen)
{
    const xcb_atom_t selection = atom(c, "_NET_SYSTEM_TRAY_S" + QByteArray::number(screen));
    const xcb_atom_t colors = atom(c, "_NET_SYSTEM_TRAY_COLORS");
    if (selection == XCB_ATOM_NONE || colors == XCB_ATOM_NONE)
        return std::nullopt;
    Reply<xcb_get_selection_owner_reply_t> owner(
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr));
    if (!owner || owner->owner == XCB_WINDOW_NONE)
        return std::nullopt;
    Reply<xcb_get_property_reply_t> property(xcb_get_property_reply(
        c, xcb_get_property(c, 0, owner->owner, colors, XCB_ATOM_CARDINAL, 0, 12), nullptr));
    // Foreground, error, warning and success, each as three 16-bit channels.
    if (!property || property->format != 32 || xcb_get_property_value_length(property.get()) < 3 * 4)
        return std::nullopt;
    const auto *values = static_cast<const quint32 *>(xcb_get_property_value(property.get()));
    // Each 16-bit channel is clamped and then keeps its high byte, so 0x8000 becomes 128.
    return QColor::fromRgb(int(std::min<quint32>(values[0], 0xffff) >> 8), int(std::min<quint32>(values[1], 0xffff) >> 8),
                           int(std::min<quint32>(values[2], 0xffff) >> 8));
}

std::optional<QColor> PanelColors::backgroundBehind(xcb_connection_t *c, int screenNumber, xcb_window_t window)
{
    xcb_screen_t *screen = screenOf(c, screenNumber);
    if (!screen || window == XCB_WINDOW_NONE)
        return std::nullopt;
    Reply<xcb_get_geometry_reply_t> geometry(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    // Until the tray takes the icon in, its window stands alone on the root.
    Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr));
    // An alpha (depth 32) window shows no tray background, and a window whose parent is the root
    // is not docked yet.
    if (!geometry || geometry->depth == 32 || !tree || tree->parent == screen->root)
        return std::nullopt;
    Reply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, window), nullptr));
    const xcb_visualtype_t *visual = attributes ? visualOf(screen, attributes->visual) : nullptr;
    if (!visual || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR)
        return std::nullopt;
    // Reads one pixel at (0, 0) with every plane, in Z format, which yields the raw pixel value
    // that the visual's masks describe.
    Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, 1, 1, ~0u), nullptr));
    if (!image || xcb_get_image_data_length(image.get()) < 4)
        return std::nullopt;
    const uint8_t *data = xcb_get_image_data(image.get());
    // The server's byte order decides how the four bytes form a pixel: LSB-first bytes 10 20 30 00
    // give 0x00302010.
    const bool lsbFirst = xcb_get_setup(c)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    const quint32 pixel = lsbFirst ? quint32(data[0]) | quint32(data[1]) << 8 | quint32(data[2]) << 16 | quint32(data[3]) << 24
                                   : quint32(data[3]) | quint32(data[2]) << 8 | quint32(data[1]) << 16 | quint32(data[0]) << 24;
    return QColor::fromRgb(channel(pixel, visual->red_mask), channel(pixel, visual->green_mask),
                           channel(pixel, visual->blue_mask));
}

// Linearises each sRGB channel and weights it by luminance. Mid grey 0.5 linearises to about
// 0.214, which is above 0.179, so it gets the dark colour.
QColor PanelColors::foregroundOn(const QColor &background)
{
    // Near-black or near-white, whichever stands out more (relative luminance, as for text).
    const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    const double luminance = 0.2126 * linear(background.redF()) + 0.7152 * linear(background.greenF())
                             + 0.0722 * linear(background.blueF());
    // Contrast with black is (L + 0.05) / 0.05, with white 1.05 / (L + 0.05); they are equal at about 0.18.
    return luminance > 0.179 ? QColor(0x20, 0x20, 0x20) : QColor(0xf4, 0xf4, 0xf4);
}

} // namespace vorelo
