#pragma once
#include <QColor>
#include <optional>
#include <xcb/xcb.h>

namespace vorelo {

// What an XEmbed tray tells, or shows, about the colours of the panel it sits on.
class PanelColors {
public:
    PanelColors() = delete;

    // The icon colour the tray asks for (_NET_SYSTEM_TRAY_COLORS), when it sets one.
    static std::optional<QColor> trayForeground(xcb_connection_t *c, int screen);
    // The panel's colour seen through the top-left corner of the icon's window, which the icon
    // leaves clear. Only a tray without an alpha visual shows its background there; none otherwise.
    static std::optional<QColor> backgroundBehind(xcb_connection_t *c, int screen, xcb_window_t icon);
    // An icon colour that stands out on this background.
    static QColor foregroundOn(const QColor &background);
    // The X screen of the default display (DISPLAY's ".n").
    static int defaultScreen();
};

} // namespace vorelo
