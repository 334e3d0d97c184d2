#pragma once
// Typed reads of single JSON values for the kit's records. Each returns none when the value has
// another JSON type; callers decide what a missing, null or mistyped key means.
#include "kit/Date.hpp"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamble::json {

// The value under key, or null when the key is missing; a missing key and null read the same.
inline const nlohmann::json &member(const nlohmann::json &object, std::string_view key)
{
    static const nlohmann::json null;
    const auto it = object.find(key);
    return it == object.end() ? null : *it;
}

inline std::optional<bool> boolean(const nlohmann::json &v)
{
    if (v.is_boolean())
        return v.get<bool>();
    return std::nullopt;
}

// Integral numbers within the 64-bit range, whether written as 45 or 45.0; nothing else.
inline std::optional<std::int64_t> integer(const nlohmann::json &v)
{
    if (v.is_number_integer() && !v.is_number_unsigned())
        return v.get<std::int64_t>();
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u <= static_cast<std::uint64_t>(INT64_MAX))
            return static_cast<std::int64_t>(u);
        return std::nullopt;
    }
    if (v.is_number_float()) {
        const double d = v.get<double>();
        if (std::isfinite(d) && std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0)
            return static_cast<std::int64_t>(d);
    }
    return std::nullopt;
}

inline std::optional<double> number(const nlohmann::json &v)
{
    if (v.is_number())
        return v.get<double>();
    return std::nullopt;
}

inline std::optional<Date> date(const nlohmann::json &v)
{
    const auto seconds = number(v);
    return seconds ? std::optional<Date>(Date(*seconds)) : std::nullopt;
}

inline std::optional<std::string> string(const nlohmann::json &v)
{
    if (v.is_string())
        return v.get<std::string>();
    return std::nullopt;
}

// Parses text without throwing; a discarded value means the text is not JSON.
inline nlohmann::json parse(std::string_view text)
{
    return nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
}

} // namespace tamble::json
