#pragma once
#include <cstdint>
#include <string>

namespace tamble {

// One step of a guided break.
struct BreakStep {
    std::string title;
    std::string instruction;
    std::int64_t seconds = 0;
    std::string symbol; // symbol name shown with the step

    bool operator==(const BreakStep &) const = default;
};

} // namespace tamble
