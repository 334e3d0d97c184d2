#pragma once
#include <QSizeF>
#include <optional>
#include <vector>

namespace vorelo {

// The application whose window has the focus.
struct FrontmostApplication {
    // Where the window system tells no process ids, a key of the application's own (negative, never a
    // process id) shared by its windows; this process's windows still carry its id.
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
    // The size of every screen in the units of the window sizes above, where the window system
    // has its own; none: the application's screens serve.
    virtual std::optional<std::vector<QSizeF>> screenSizes() { return std::nullopt; }
};

// Whether another program holds the desktop awake (an idle inhibitor), as full-screen players and
// presentations do: the sign of full screen on desktops that tell nothing of their windows.
class IdleInhibitors {
public:
    virtual ~IdleInhibitors() = default;
    virtual bool heldByAnotherProgram() = 0;
};

} // namespace vorelo
