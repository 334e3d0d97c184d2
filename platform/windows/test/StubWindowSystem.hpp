#pragma once
#include "platform/windows/WindowSystem.hpp"

namespace vorelo {

// Answers what the test set and counts the window-list reads.
class StubWindowSystem : public WindowSystem {
public:
    std::optional<FrontmostApplication> frontmostApplication() override { return frontmost; }
    std::vector<WindowInfo> onScreenWindows() override
    {
        ++listReads;
        return windows;
    }
    std::optional<FrontmostApplication> frontmost;
    std::vector<WindowInfo> windows;
    int listReads = 0;
};

} // namespace vorelo
