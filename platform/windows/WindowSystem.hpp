#pragma once
#include <QSizeF>
#include <optional>
#include <vector>

namespace vorelo {

// The application whose window has the focus.
struct FrontmostApplication {
    qint64 pid = 0;
    // The desktop itself (the process drawing the desktop window): never counts as full screen.
    bool isDesktop = false;
};

// One on-screen window. Every field may be unknown, as a window's properties are set by its owner.
struct WindowInfo {
    std::optional<qint64> ownerPid;
    // 0 is the layer of normal application windows; desktop, docks, menus and always-on-top windows
    // sit on other layers.
    std::optional<qint64> layer;
    // In the same units as the screen sizes (device pixels on X11).
    std::optional<QSizeF> size;
};

// The window list of the session.
class WindowSystem {
public:
    virtual ~WindowSystem() = default;
    // None when nothing has the focus or the window system cannot be asked.
    virtual std::optional<FrontmostApplication> frontmostApplication() = 0;
    // The windows on screen, front to back; empty when the window system cannot be asked.
    virtual std::vector<WindowInfo> onScreenWindows() = 0;
};

} // namespace vorelo
