#pragma once
#include "tests/support/Subprocess.hpp"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace vorelo::testing {

// A private D-Bus bus daemon for one test. serviceDirs lets a test install .service files for
// activation. The address is what QDBusConnection::connectToBus takes.
class PrivateBus {
public:
    explicit PrivateBus(std::vector<std::filesystem::path> serviceDirs = {});
    ~PrivateBus();
    const std::string &address() const { return address_; }
    // Points DBUS_SESSION_BUS_ADDRESS at this bus until destruction.
    void makeSessionBus();

private:
    std::filesystem::path dir_;
    std::unique_ptr<Subprocess> daemon_;
    std::string address_;
    std::string savedSession_;
    bool hadSession_ = false;
    bool isSession_ = false;
};

} // namespace vorelo::testing
