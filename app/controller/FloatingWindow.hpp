#pragma once

class QWidget;

namespace vorelo {

// Asks the window manager to keep a top-level window above normal windows and on every virtual
// desktop. Call after the window flags are set and before the first show; a no-op off X11.
void keepAboveOnAllDesktops(QWidget &window);

} // namespace vorelo
