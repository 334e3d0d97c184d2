#pragma once
#include "app/interface/MenuBarLabel.hpp"
#include "platform/tray/TrayItem.hpp"

#include <QColor>
#include <QImage>
#include <optional>

namespace vorelo {

// The tray icon, drawn for the slot a tray asks for: the progress ring or the symbol, square and
// centred in the slot. Where the tray shows no label beside it, a countdown becomes its minutes
// inside a ring (the minutes alone in slots too small for both), large enough to read. In the
// panel's own icon colour when the tray tells it; otherwise light inside a dark outline, which reads
// on dark and light panels alike. Everything drawn on the tray icon is drawn here.
class MenuBarIcon {
public:
    MenuBarIcon() = delete;

    static QImage render(const MenuBarLabel::Content &content, const TrayIconRequest &request);

    // The glyph's colour, and its outline's when the panel's colour is unknown.
    static QColor ink(const std::optional<QColor> &foreground);
    static QColor outline();
    // Below this many pixels the minutes fill the glyph without a ring around them.
    static constexpr int smallestRing = 20;

    // The text inside the ring for these minutes ("<1" under a minute).
    static QString minutesInRing(qint64 minutes);

private:
    // The outline's width for a glyph this many pixels wide.
    static int outlineWidth(int glyph);
    // The glyph alone, black on transparent, side × side pixels.
    static QImage shape(const MenuBarLabel::Content &content, int side, bool labelBeside);
};

} // namespace vorelo
