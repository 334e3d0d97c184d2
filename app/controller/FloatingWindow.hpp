#pragma once

class QWidget;

namespace vorelo {

// Asks the window manager to keep a top-level window above normal windows and on every virtual
// desktop, where it is now (KWin places Wayland windows itself otherwise). Call after the window
// flags, title and position are set and before the first show.
void keepAboveOnAllDesktops(QWidget &window);

} // namespace vorelo
