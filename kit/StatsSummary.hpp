/*
 * Totals over a run of recent days, with two derived ratios that each fall back to 0 when their
 * divisor is 0.
 */
#pragma once
#include "kit/Saturating.hpp"

#include <cstdint>

namespace tamble {

// Totals over a run of recent days.
struct StatsSummary {
    std::int64_t days = 0;
    std::int64_t activeDays = 0;
    std::int64_t breaks = 0;
    std::int64_t skipped = 0;
    std::int64_t goalDays = 0;
    double standingSeconds = 0;
    std::int64_t eyeBreaks = 0;

    double averagePerActiveDay() const { return activeDays == 0 ? 0.0 : double(breaks) / double(activeDays); }
    double skipRate() const
    {
        // With 6 breaks and 2 skipped, skipRate is 2 / 8 = 0.25.
        const std::int64_t answered = saturatingAdd(breaks, skipped);
        return answered == 0 ? 0.0 : double(skipped) / double(answered);
    }

    bool operator==(const StatsSummary &) const = default;
};

} // namespace tamble
