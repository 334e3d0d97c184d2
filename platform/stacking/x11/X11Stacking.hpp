#pragma once
#include "platform/stacking/WindowStacking.hpp"

namespace vorelo {

// The EWMH state of a window: above or below, sticky, on all desktops, and out of the pager and the
// task bar (which window switchers follow) unless listed. Before a map, its initial state; once
// mapped, requests to the window manager. A no-op off Qt's xcb platform.
void x11KeepOnAllDesktops(QWindow &window, Stacking stacking, Switcher switcher);

// See passOver() and returnKeyboard().
void x11PassOver(QWindow &window);
void x11ReturnKeyboard();

} // namespace vorelo
