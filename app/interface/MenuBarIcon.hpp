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
// panel's own icon colour when the tray tells it; otherwise light on a dark plate that fills the
// slot's square, which reads on dark and light panels alike. Everything drawn on the tray icon is
// drawn here.
class MenuBarIcon {
public:
    MenuBarIcon() = delete;

    static QImage render(const MenuBarLabel::Content &content, const TrayIconRequest &request);

    // The glyph's colour, and its plate's when the panel's colour is unknown.
    static QColor ink(const std::optional<QColor> &foreground);
    static QColor backdrop();
    // Below this many pixels the minutes fill the glyph without a ring around them.
    static constexpr int smallestRing = 16;

    // The text inside the ring for these minutes ("<1" under a minute).
    static QString minutesInRing(qint64 minutes);

private:
    // The glyph alone, black on transparent, side × side pixels.
    static QImage shape(const MenuBarLabel::Content &content, int side, bool labelBeside);
};

} // namespace vorelo
