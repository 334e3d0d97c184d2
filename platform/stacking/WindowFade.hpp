#pragma once

class QWidget;

namespace vorelo {

// Whether the platform can change a top-level window's opacity. Of Qt's platforms here only X11's
// can: the Wayland and offscreen ones refuse every change with a warning. Asked once per process.
bool canFadeWindows();

// Fades a top-level window in from transparent over `durationMs` where the platform can; elsewhere
// it shows opaque at once. Call just before showing it.
void fadeIn(QWidget &window, int durationMs);

} // namespace vorelo
