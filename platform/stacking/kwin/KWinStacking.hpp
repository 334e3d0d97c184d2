#pragma once
#include "platform/stacking/WindowStacking.hpp"

namespace vorelo {

// A KWin script, alive as long as the window, that keeps the window of this process with the
// window's title above or below the others, on all desktops, out of the pager (and of the task bar
// and window switcher unless listed), and moves it to `position` (KWin places Wayland windows
// itself otherwise; a full-screen window so goes to the output at that position), inside the work
// area when above. A listed window that KWin makes active as it appears gives the keyboard back to
// the window that had it. A later call for the same window replaces it.
void kwinKeepOnAllDesktops(QWindow &window, Stacking stacking, std::optional<QPoint> position, Switcher switcher);

// The same for a popup, once: the window shown now, or else the next time it is shown, goes to
// `position` inside the work area, above the others and out of the task bar, pager and switcher.
void kwinPlacePopup(QWindow &window, QPoint position);

} // namespace vorelo
