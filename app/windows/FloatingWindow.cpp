#include "app/windows/FloatingWindow.hpp"
#include "platform/stacking/WindowStacking.hpp"

#include <QWidget>
#include <QWindow>

namespace vorelo {

void keepAboveOnAllDesktops(QWidget &window, Switcher switcher)
{
    window.winId(); // makes the native window, which the window manager is told about
    if (QWindow *handle = window.windowHandle())
        keepOnAllDesktops(*handle, Stacking::above, window.pos(), switcher);
}

} // namespace vorelo
