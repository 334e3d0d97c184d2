#pragma once
#include <QPoint>
#include <optional>

class QWindow;

namespace vorelo {

enum class Stacking { above, below };
// Whether the window manager's window switcher lists the window. Most desktops' switchers list
// what their task bar lists, so a listed window shows there too: for a panel whose buttons must
// be reachable from the keyboard, which it does not take by itself.
enum class Switcher { skipped, listed };

// Asks the window manager to keep a top-level window above (or below) normal windows, on every
// workspace and out of the pager, out of the task bar and window switcher unless listed there, at
// `position` where the window cannot place itself (a Wayland client). Call after the window flags
// and title are set and before the first show.
// Backends: X11 window-manager hints (also for XWayland windows), a KWin script on KDE Plasma's
// Wayland; elsewhere (GNOME and wlroots on Wayland) the compositor offers no way and nothing happens.
void keepOnAllDesktops(QWindow &window, Stacking stacking, std::optional<QPoint> position = std::nullopt,
                       Switcher switcher = Switcher::skipped);

} // namespace vorelo
