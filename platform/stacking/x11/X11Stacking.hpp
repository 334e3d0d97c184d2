#pragma once
#include "platform/stacking/WindowStacking.hpp"

namespace vorelo {

// The EWMH initial state of a window not yet mapped: above or below, sticky, out of the pager (and
// of the task bar, which window switchers follow, unless listed), on all desktops. A no-op off Qt's
// xcb platform.
void x11KeepOnAllDesktops(QWindow &window, Stacking stacking, Switcher switcher);

} // namespace vorelo
