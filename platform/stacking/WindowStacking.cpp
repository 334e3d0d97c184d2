/*
 * Sends each stacking request to the backend chosen for the session: X11 hints, a KWin script, or
 * nothing at all. Only keepOnAllDesktops and placePopup reach the KWin script; passOver and
 * returnKeyboard act under X11 hints alone.
 */
#include "platform/stacking/WindowStacking.hpp"
#include "platform/desktop/DesktopSession.hpp"
#include "platform/stacking/kwin/KWinStacking.hpp"
#include "platform/stacking/x11/X11Stacking.hpp"

namespace vorelo {

// Only the KWin backend receives position; the X11 hints carry just the stacking and the switcher
// choice.
void keepOnAllDesktops(QWindow &window, Stacking stacking, std::optional<QPoint> position, Switcher switcher)
{
    switch (sessionBackends().stacking) {
    case StackingSource::x11Hints:
        x11KeepOnAllDesktops(window, stacking, switcher);
        break;
    case StackingSource::kwinScript:
        kwinKeepOnAllDesktops(window, stacking, position, switcher);
        break;
    case StackingSource::none:
        break;
    }
}

// Under X11 hints the position is dropped, and only the stacking and skip hints are set.
void placePopup(QWindow &window, QPoint position)
{
    switch (sessionBackends().stacking) {
    case StackingSource::x11Hints:
        // A tool window's type alone keeps it out of xfwm4's task bar, not out of openbox's or KWin's.
        x11KeepOnAllDesktops(window, Stacking::above, Switcher::skipped);
        break;
    case StackingSource::kwinScript:
        kwinPlacePopup(window, position);
        break;
    case StackingSource::none:
        break;
    }
}

void passOver(QWindow &window)
{
    if (sessionBackends().stacking == StackingSource::x11Hints)
        x11PassOver(window);
}

void returnKeyboard()
{
    if (sessionBackends().stacking == StackingSource::x11Hints)
        x11ReturnKeyboard();
}

} // namespace vorelo
