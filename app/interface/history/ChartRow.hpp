#pragma once
#include "kit/Date.hpp"

#include <cstdint>

namespace vorelo {

// One bar pair of a history chart.
struct ChartRow {
    tamble::Date date;
    std::int64_t breaks = 0;
    std::int64_t skipped = 0;
    bool operator==(const ChartRow &) const = default;
};

} // namespace vorelo
