#pragma once
#include "platform/stacking/WindowStacking.hpp"

namespace vorelo {

// A KWin script, alive as long as the window, that keeps the window of this process with the
// window's title above or below the others, on all desktops, out of the pager (and of the task bar
// and window switcher unless listed), and moves it to `position` (KWin places Wayland windows itself otherwise; a full-screen
// window so goes to the output at that position).
void kwinKeepOnAllDesktops(QWindow &window, Stacking stacking, std::optional<QPoint> position, Switcher switcher);

} // namespace vorelo
