/*
 * A named guided break made of ordered steps, whose length is the sum of its steps' seconds.
 */
#pragma once
#include "kit/BreakStep.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace tamble {

// A one-minute guided break, identified by id.
struct BreakRoutine {
    std::string id;
    std::string title;
    std::vector<BreakStep> steps;

    // Adds every step's seconds; an empty routine gives 0.
    std::int64_t totalSeconds() const
    {
        std::int64_t total = 0;
        for (const BreakStep &s : steps)
            total += s.seconds;
        return total;
    }

    bool operator==(const BreakRoutine &) const = default;
};

} // namespace tamble
