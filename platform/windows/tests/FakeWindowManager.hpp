#pragma once
#include "tests/support/Subprocess.hpp"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace vorelo::testing {

// Plays the window manager on a virtual display: starts windows of other processes and publishes
// the EWMH root properties (client stacking, active window, workspaces) that a real one would.
class FakeWindowManager {
public:
    explicit FakeWindowManager(std::string display);
    ~FakeWindowManager();

    struct Window {
        uint32_t id = 0;
        pid_t pid = 0;
    };
    // A window of a new process (see TestWindow.cpp for type and state); stacked on top.
    Window open(int width, int height, const std::string &type = "normal", const std::string &state = "");
    // A window already on the display (e.g. one of this process), stacked on top.
    void manage(uint32_t id);
    void activate(uint32_t id);
    void setCurrentDesktop(uint32_t desktop);
    void setWindowDesktop(uint32_t id, uint32_t desktop);

private:
    void setRoot(const char *property, const char *type, const std::vector<uint32_t> &values);
    void setOn(uint32_t window, const char *property, const char *type, const std::vector<uint32_t> &values);

    std::string display_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::vector<std::unique_ptr<Subprocess>> processes_;
    std::vector<uint32_t> stacking_;
};

} // namespace vorelo::testing
