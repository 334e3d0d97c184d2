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
    std::optional<std::vector<QSizeF>> screenSizes() override { return sizes; }
    std::optional<FrontmostApplication> frontmost;
    std::vector<WindowInfo> windows;
    std::optional<std::vector<QSizeF>> sizes;
    int listReads = 0;
};

// Answers what the test set.
class StubIdleInhibitors : public IdleInhibitors {
public:
    bool heldByAnotherProgram() override { return held; }
    bool held = false;
};

} // namespace vorelo
