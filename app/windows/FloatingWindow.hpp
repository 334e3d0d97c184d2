#pragma once
#include "platform/stacking/WindowStacking.hpp"

class QWidget;

namespace vorelo {

// Asks the window manager to keep a top-level window above normal windows and on every virtual
// desktop, where it is now (KWin places Wayland windows itself otherwise), listed in its window
// switcher or not. Call after the window flags, title and position are set and before the first show.
void keepAboveOnAllDesktops(QWidget &window, Switcher switcher = Switcher::skipped);

} // namespace vorelo
