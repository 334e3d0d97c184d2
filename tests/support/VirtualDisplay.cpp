#include "tests/support/VirtualDisplay.hpp"

#include <stdexcept>

namespace vorelo::testing {

VirtualDisplay::VirtualDisplay(int width, int height)
{
    // -displayfd lets the server pick a free display number and tell us on standard output.
    server_ = std::make_unique<Subprocess>(std::vector<std::string>{
        "Xvfb", "-displayfd", "1", "-screen", "0", std::to_string(width) + "x" + std::to_string(height) + "x24",
        "-nolisten", "tcp", "-noreset"});
    auto line = server_->readLine(std::chrono::seconds(60)); // at once, unless the machine is very busy
    if (!line || line->empty())
        throw std::runtime_error("Xvfb did not start");
    name_ = ":" + *line;
}

VirtualDisplay::~VirtualDisplay() = default;

} // namespace vorelo::testing
