#pragma once
#include "platform/windows/WindowSystem.hpp"

#include <memory>
#include <string>

namespace vorelo {

// The frontmost application and the window list from the window manager's EWMH properties
// (_NET_ACTIVE_WINDOW, _NET_CLIENT_LIST_STACKING, _NET_WM_PID, window types and states). Without an
// X server (or on Wayland, where native windows are not listed) the answers are empty.
class X11WindowSystem : public WindowSystem {
public:
    // An empty name means $DISPLAY.
    explicit X11WindowSystem(std::string displayName = {});
    ~X11WindowSystem() override;

    std::optional<FrontmostApplication> frontmostApplication() override;
    std::vector<WindowInfo> onScreenWindows() override;

private:
    struct Connection;
    Connection *connection();

    std::string displayName_;
    std::unique_ptr<Connection> connection_;
};

} // namespace vorelo
