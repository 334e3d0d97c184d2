#pragma once
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamble {

// One calendar day's counters.
struct DayStats {
    std::int64_t reminders = 0;
    std::int64_t breaks = 0;
    std::int64_t guidedBreaks = 0;
    std::int64_t skipped = 0;
    double standingSeconds = 0;
    std::int64_t eyeBreaks = 0;
    std::int64_t eyeSkipped = 0;

    bool operator==(const DayStats &) const = default;

    // One JSON object with all seven keys.
    nlohmann::json toJsonValue() const;
    std::string toJson() const;
    // None only when the value is not an object; a damaged key reads as 0 on its own.
    static std::optional<DayStats> fromJsonValue(const nlohmann::json &value);
    static std::optional<DayStats> fromJson(std::string_view json);
};

} // namespace tamble
