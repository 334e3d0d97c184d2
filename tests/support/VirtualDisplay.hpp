#pragma once
#include "tests/support/Subprocess.hpp"

#include <memory>
#include <string>

namespace vorelo::testing {

// A private Xvfb server. name() is the DISPLAY value, e.g. ":17".
class VirtualDisplay {
public:
    explicit VirtualDisplay(int width = 1920, int height = 1080);
    ~VirtualDisplay();
    const std::string &name() const { return name_; }
    static bool available() { return haveProgram("Xvfb"); }

private:
    std::unique_ptr<Subprocess> server_;
    std::string name_;
};

} // namespace vorelo::testing
