/*
 * Starts sway, KWin or Mutter headless in a fresh temporary folder that serves as its runtime
 * folder, home and config root, and judges whether it became usable. The constructor builds a
 * command line and environment for each kind, runs it with standard error sent to a log, then
 * spends one shared deadline on up to three waits: a socket in the folder, a working client round
 * trip, and, for KWin with XWayland, a display name in a file. Any failure sets whyNot_ and
 * returns early. makeCurrent saves what it overwrites in saved_, and the destructor restores it
 * before stopping the compositor and removing the folder.
 */
#include "tests/support/HeadlessCompositor.hpp"
#include "tests/support/TempHome.hpp"

#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>
#include <unistd.h>
#include <wayland-client.h>

namespace vorelo::testing {

namespace fs = std::filesystem;

namespace {

// A single deadline taken from this bounds all the waits below together, not each one separately.
constexpr std::chrono::seconds startTimeout{60};

const char *program(HeadlessCompositor::Kind kind)
{
    switch (kind) {
    case HeadlessCompositor::Kind::sway:
        return "sway";
    case HeadlessCompositor::Kind::kwin:
        return "kwin_wayland";
    case HeadlessCompositor::Kind::mutter:
        return "mutter";
    }
    return "";
}

// Keeps the tail of a log for error messages. Each loop step moves `at` back to the previous
// newline, up to count + 1 times, and the text after the last one found is returned. For
// "a\nb\nc\n" with count 1, `at` goes to 5, then to 3, and the result is "c\n". When the text runs
// out of newlines first, the whole text comes back.
std::string lastLines(const std::string &text, size_t count)
{
    size_t at = text.size();
    for (size_t n = 0; n <= count && at != std::string::npos && at > 0; ++n)
        at = text.rfind('\n', at - 1);
    return at == std::string::npos ? text : text.substr(at + 1);
}

} // namespace

HeadlessCompositor::HeadlessCompositor(Kind kind, std::vector<Size> outputs, bool withXwayland) : kind_(kind)
{
    // A missing program is a reason to skip, not an error. whyNot_ is set before any folder
    // exists, so dir_ stays empty and log() returns nothing.
    if (!haveProgram(program(kind))) {
        whyNot_ = std::string(program(kind)) + " is not installed";
        return;
    }
    if (outputs.empty())
        outputs.push_back({1280, 720});
    std::string pattern = (fs::temp_directory_path() / "vorelo-wl-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;

    // WAYLAND_DISPLAY, DISPLAY and QT_QPA_PLATFORM are set empty, and HOME and XDG_CONFIG_HOME
    // point into the temporary folder. This keeps the compositor and its children off the outer
    // session and away from the user's own settings.
    std::vector<std::string> env = {"XDG_RUNTIME_DIR=" + dir_.string(), "WAYLAND_DISPLAY=", "DISPLAY=",
                                    "QT_QPA_PLATFORM=", "HOME=" + dir_.string(),
                                    "XDG_CONFIG_HOME=" + (dir_ / "config").string()};
    std::vector<std::string> argv;
    std::string socketName = "vorelo-test";
    switch (kind) {
    case Kind::sway: {
        std::string config;
        int x = 0;
        for (size_t i = 0; i < outputs.size(); ++i) {
            // Outputs sit side by side, each starting where the previous one ended. Sizes 1280x720
            // and 1920x1080 give HEADLESS-1 at 0,0 and HEADLESS-2 at 1280,0.
            config += "output HEADLESS-" + std::to_string(i + 1) + " resolution " + std::to_string(outputs[i].first) +
                      "x" + std::to_string(outputs[i].second) + " position " + std::to_string(x) + ",0\n";
            x += outputs[i].first;
        }
        writeFile(dir_ / "sway.conf", config);
        env.insert(env.end(), {"WLR_BACKENDS=headless", "WLR_HEADLESS_OUTPUTS=" + std::to_string(outputs.size()),
                               "WLR_LIBINPUT_NO_DEVICES=1", "WLR_RENDERER=pixman"});
        argv = {"sway", "-c", (dir_ / "sway.conf").string()};
        // sway refuses to run as root: run it as nobody, with the runtime folder its own.
        if (geteuid() == 0) {
            // The folder is handed to uid and gid 65534, the nobody of the comment above, so that
            // sway can own it. If that fails, or setpriv is absent, the test skips.
            if (chown(dir_.c_str(), 65534, 65534) != 0 || !haveProgram("setpriv")) {
                whyNot_ = "sway refuses to run as root and setpriv cannot run it as nobody here";
                return;
            }
            argv.insert(argv.begin(), {"setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"});
        }
        socketName.clear(); // sway names its own socket
        break;
    }
    case Kind::kwin:
        bus_ = std::make_unique<PrivateBus>();
        env.insert(env.end(), {"DBUS_SESSION_BUS_ADDRESS=" + bus_->address(), "KWIN_COMPOSE=Q",
                               // Lets the tests use the fake-input protocol without a desktop file.
                               "KWIN_WAYLAND_NO_PERMISSION_CHECKS=1"});
        // The installed program carries a file capability, which this sandbox may refuse to grant on
        // exec; a copy without it is the same KWin.
        if (std::error_code error; !fs::copy_file("/usr/bin/kwin_wayland", dir_ / "kwin_wayland", error)) {
            whyNot_ = "kwin_wayland could not be copied: " + error.message();
            return;
        }
        argv = {(dir_ / "kwin_wayland").string(), "--virtual", "--socket", socketName, "--width", std::to_string(outputs[0].first),
                "--height", std::to_string(outputs[0].second), "--output-count", std::to_string(outputs.size()),
                "--no-lockscreen", "--no-global-shortcuts"};
        if (withXwayland) {
            // XWayland's socket goes where X11 clients look for it; a program KWin starts learns the
            // display it chose.
            std::error_code error;
            // The directory is made world-writable with the sticky bit, as a shared X11 socket
            // directory needs. Failures land in `error` and are not acted on.
            if (!fs::exists("/tmp/.X11-unix") && fs::create_directory("/tmp/.X11-unix", error))
                fs::permissions("/tmp/.X11-unix", fs::perms::all | fs::perms::sticky_bit, error);
            // KWin runs this command once XWayland is up. The shell writes $DISPLAY to display.tmp
            // and renames it onto the display file ($0), so the wait loop below never reads a
            // half-written name.
            argv.insert(argv.end(), {"--xwayland", "sh -c 'echo \"$DISPLAY\" >\"$0.tmp\" && mv \"$0.tmp\" \"$0\"' " + (dir_ / "display").string()});
        }
        break;
    case Kind::mutter:
        bus_ = std::make_unique<PrivateBus>();
        env.insert(env.end(), {"DBUS_SESSION_BUS_ADDRESS=" + bus_->address(), "GSETTINGS_BACKEND=memory"});
        argv = {"mutter", "--headless", "--wayland", "--no-x11", "--wayland-display", socketName};
        for (const auto &[w, h] : outputs)
            argv.insert(argv.end(), {"--virtual-monitor", std::to_string(w) + "x" + std::to_string(h)});
        break;
    }
    // Standard error goes to a file: read back when the compositor fails to start.
    std::vector<std::string> shell = {"sh", "-c", "exec \"$@\" 2>\"$0\"", (dir_ / "log").string()};
    shell.insert(shell.end(), argv.begin(), argv.end());
    process_ = std::make_unique<Subprocess>(shell, env);

    // Generous: a compositor starting on a machine busy with builds may take many seconds.
    const auto deadline = std::chrono::steady_clock::now() + startTimeout;
    while (socket_.empty() && std::chrono::steady_clock::now() < deadline) {
        if (!process_->running()) {
            whyNot_ = std::string(name()) + " did not start here: " + lastLines(log(), 4);
            return;
        }
        for (const auto &entry : fs::directory_iterator(dir_)) {
            const std::string file = entry.path().filename().string();
            if (entry.is_socket() && (socketName.empty() ? file.rfind("wayland-", 0) == 0 : file == socketName))
                socket_ = entry.path().string();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20)); // polling a folder: no event to await
    }
    if (socket_.empty()) {
        whyNot_ = std::string(name()) + " opened no Wayland socket within " + std::to_string(startTimeout.count()) + " s: " + lastLines(log(), 4);
        return;
    }
    // The socket is bound a moment before the compositor takes clients.
    bool answered = false;
    while (!answered && std::chrono::steady_clock::now() < deadline) {
        // A non-negative round trip means the compositor read and answered a request. The probe
        // connection is closed at once either way.
        if (wl_display *d = wl_display_connect(socket_.c_str())) {
            answered = wl_display_roundtrip(d) >= 0;
            wl_display_disconnect(d);
        }
        if (!answered)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!answered) {
        whyNot_ = std::string(name()) + " took no Wayland client within " + std::to_string(startTimeout.count()) + " s: " + lastLines(log(), 4);
        return;
    }
    if (!withXwayland)
        return;
    // Only KWin is given an XWayland option above. For sway and Mutter the request cannot be met,
    // so the compositor counts as not started even though it runs.
    if (kind != Kind::kwin) {
        whyNot_ = std::string(name()) + " is started here without XWayland";
        return;
    }
    // Polls until KWin's child has renamed the file into place. The trailing newline from echo is
    // stripped.
    while (x11Display_.empty() && std::chrono::steady_clock::now() < deadline) {
        std::string display = readFile(dir_ / "display");
        while (!display.empty() && display.back() == '\n')
            display.pop_back();
        x11Display_ = display;
        if (x11Display_.empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(20)); // a file KWin's child writes: no event to await
    }
    if (x11Display_.empty())
        whyNot_ = std::string(name()) + " started no XWayland within " + std::to_string(startTimeout.count()) + " s: " + lastLines(log(), 4);
}

HeadlessCompositor::~HeadlessCompositor()
{
    // Restores in reverse order, so after several makeCurrent calls the value from before the
    // first one is what remains. The marker \x01 means the variable was unset.
    for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
        if (it->second == "\x01")
            unsetenv(it->first.c_str());
        else
            setenv(it->first.c_str(), it->second.c_str(), 1);
    }
    process_.reset();
    bus_.reset();
    std::error_code ignored;
    if (!dir_.empty())
        fs::remove_all(dir_, ignored);
}

const char *HeadlessCompositor::name() const
{
    switch (kind_) {
    case Kind::sway:
        return "sway";
    case Kind::kwin:
        return "KWin";
    case Kind::mutter:
        return "Mutter";
    }
    return "";
}

std::vector<std::string> HeadlessCompositor::clientEnvironment() const
{
    std::vector<std::string> env = {"WAYLAND_DISPLAY=" + socket_, "XDG_RUNTIME_DIR=" + dir_.string()};
    if (bus_)
        env.push_back("DBUS_SESSION_BUS_ADDRESS=" + bus_->address());
    if (!x11Display_.empty())
        env.push_back("DISPLAY=" + x11Display_);
    return env;
}

void HeadlessCompositor::makeCurrent()
{
    for (const std::string &entry : clientEnvironment()) {
        const auto eq = entry.find('=');
        const std::string name = entry.substr(0, eq);
        const char *old = std::getenv(name.c_str());
        saved_.push_back({name, old ? std::string(old) : std::string("\x01")});
        setenv(name.c_str(), entry.substr(eq + 1).c_str(), 1);
    }
}

std::string HeadlessCompositor::log() const
{
    return dir_.empty() ? std::string() : readFile(dir_ / "log");
}

} // namespace vorelo::testing
