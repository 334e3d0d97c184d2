#pragma once
#include <QPoint>
#include <optional>

class QWindow;

namespace vorelo {

enum class Stacking { above, below };
// Whether the window manager's window switcher lists the window. Desktops' switchers list what their
// task bar (on xfwm4 also the pager) lists, so a listed window shows there too: for a panel whose
// buttons must be reachable from the keyboard, which it does not take by itself. Window managers
// list only ordinary windows and dialogs there, so a listed window is not a tool window.
enum class Switcher { skipped, listed };

// Asks the window manager to keep a top-level window above (or below) normal windows, on every
// workspace, out of the pager, task bar and window switcher unless listed there (on X11 the pager
// too), at
// `position` where the window cannot place itself (a Wayland client). Call after the window flags
// and title are set and before the first show.
// Backends: X11 window-manager hints (also for XWayland windows), a KWin script on KDE Plasma's
// Wayland; elsewhere (GNOME and wlroots on Wayland) the compositor offers no way and nothing happens.
void keepOnAllDesktops(QWindow &window, Stacking stacking, std::optional<QPoint> position = std::nullopt,
                       Switcher switcher = Switcher::skipped);

// Asks the window manager to show a popup opened from the tray above other windows, on every
// workspace and out of the task bar, pager and window switcher (X11 hints, also through XWayland),
// and at `position` inside the work area where the window cannot place itself (a Wayland client on
// KDE Plasma). Elsewhere nothing happens. Call before each show (window managers forget the hints of
// an unmapped window), and again when the position changes while it is shown.
void placePopup(QWindow &window, QPoint position);

// A window the user only passes through (a small panel): never the one the keyboard goes back to.
// Call before its first show; on X11 the window the user works in is followed from then on.
void passOver(QWindow &window);
// Asks the window manager to give the keyboard back to the window the user last worked in (the last
// active window not passed over), if it is still there. Call before a passed-over window that has the
// keyboard goes, or the window manager hands it to whatever it likes. X11 only: elsewhere nothing
// happens.
void returnKeyboard();

} // namespace vorelo
