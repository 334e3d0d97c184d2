#pragma once
#include "kit/BreakRoutine.hpp"
#include "kit/BreakStep.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace tamble {

// The catalogue of guided breaks and the rotation through it.
class BreakRoutines {
public:
    BreakRoutines() = delete;

    static const std::vector<BreakRoutine> &all();
    // The routine after the one with this id; the first for none or an unknown id.
    static const BreakRoutine &next(std::optional<std::string_view> after);
};

} // namespace tamble
