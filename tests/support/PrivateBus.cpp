/*
 * Runs a private dbus-daemon from a generated session-type config. The daemon listens in a fresh
 * temporary folder, searches the given service folders, and lets any client own any name, send
 * anywhere and eavesdrop. Its address is the first line the daemon prints. makeSessionBus points
 * this process's DBUS_SESSION_BUS_ADDRESS at it and remembers the old value; the destructor
 * restores that value before stopping the daemon and deleting the folder.
 */
#include "tests/support/PrivateBus.hpp"
#include "tests/support/TempHome.hpp"

#include <cstdlib>
#include <stdexcept>

namespace vorelo::testing {

PrivateBus::PrivateBus(std::vector<std::filesystem::path> serviceDirs)
{
    std::string pattern = (std::filesystem::temp_directory_path() / "vorelo-bus-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("mkdtemp failed");
    dir_ = pattern;
    std::string config = "<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                         " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                         "<busconfig>\n  <type>session</type>\n"
                         "  <listen>unix:dir=" + dir_.string() + "</listen>\n";
    for (const auto &d : serviceDirs)
        config += "  <servicedir>" + d.string() + "</servicedir>\n";
    config += "  <policy context=\"default\">\n"
              "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
              "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n";
    writeFile(dir_ / "bus.conf", config);
    daemon_ = std::make_unique<Subprocess>(std::vector<std::string>{
        "dbus-daemon", "--nofork", "--print-address=1", "--config-file=" + (dir_ / "bus.conf").string()});
    // --print-address=1 writes the address to standard output. A missing or empty line within 60 s
    // counts as a failed start.
    auto line = daemon_->readLine(std::chrono::seconds(60)); // at once, unless the machine is very busy
    if (!line || line->empty())
        throw std::runtime_error("dbus-daemon did not start");
    address_ = *line;
}

PrivateBus::~PrivateBus()
{
    if (isSession_) {
        if (hadSession_)
            setenv("DBUS_SESSION_BUS_ADDRESS", savedSession_.c_str(), 1);
        else
            unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
    daemon_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
}

void PrivateBus::makeSessionBus()
{
    if (const char *old = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        hadSession_ = true;
        savedSession_ = old;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", address_.c_str(), 1);
    isSession_ = true;
}

} // namespace vorelo::testing
