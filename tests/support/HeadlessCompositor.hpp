#pragma once
#include "tests/support/PrivateBus.hpp"
#include "tests/support/Subprocess.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vorelo::testing {

// A real Wayland compositor of a desktop, started headless for one test with its own runtime folder
// (and, for those that need one, its own session bus). When it cannot start here, started() is false
// and whyNot() says why, for the test to skip with.
class HeadlessCompositor {
public:
    enum class Kind { sway, kwin, mutter };
    using Size = std::pair<int, int>;

    // outputs: the size of each output, left to right (KWin's virtual outputs all take the first size).
    // withXwayland: KWin also serves X11 clients through XWayland (at x11Display()).
    explicit HeadlessCompositor(Kind kind, std::vector<Size> outputs = {{1280, 720}}, bool withXwayland = false);
    ~HeadlessCompositor();
    HeadlessCompositor(const HeadlessCompositor &) = delete;
    HeadlessCompositor &operator=(const HeadlessCompositor &) = delete;

    bool started() const { return whyNot_.empty(); }
    const std::string &whyNot() const { return whyNot_; }
    const char *name() const;

    // The absolute socket path, a WAYLAND_DISPLAY value.
    const std::string &socket() const { return socket_; }
    // The compositor's session bus; empty for those that run without one.
    std::string busAddress() const { return bus_ ? bus_->address() : std::string(); }
    // XWayland's DISPLAY value, when it was asked for.
    const std::string &x11Display() const { return x11Display_; }
    // The environment of a client of this session.
    std::vector<std::string> clientEnvironment() const;
    // Points WAYLAND_DISPLAY (and the session bus) of this process at the compositor until destruction.
    void makeCurrent();
    // What the compositor wrote on standard error.
    std::string log() const;

private:
    Kind kind_;
    std::filesystem::path dir_;
    std::unique_ptr<PrivateBus> bus_;
    std::unique_ptr<Subprocess> process_;
    std::string socket_;
    std::string x11Display_;
    std::string whyNot_;
    std::vector<std::pair<std::string, std::string>> saved_;
};

} // namespace vorelo::testing
