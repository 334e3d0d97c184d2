#pragma once
#include "platform/stacking/WindowStacking.hpp"

namespace vorelo {

// The EWMH initial state of a window not yet mapped: above or below, sticky, on all desktops, and out
// of the pager and the task bar (which window switchers follow) unless listed. A no-op off Qt's xcb
// platform.
void x11KeepOnAllDesktops(QWindow &window, Stacking stacking, Switcher switcher);

} // namespace vorelo
