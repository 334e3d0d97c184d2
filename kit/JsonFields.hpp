#pragma once
// Typed reads of single JSON values for the kit's records. Each returns none when the value has
// another JSON type; callers decide what a missing, null or mistyped key means.
#include "kit/Date.hpp"

#include <nlohmann/json.hpp>

#include <algorithm>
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

// Nesting deeper than this in stored JSON counts as damage. Our records nest three levels at most;
// the bound keeps every recursive walk over a decoded value (printing, copying, comparing) shallow.
inline constexpr int maxDepth = 64;

// The deepest nesting of arrays and objects in a JSON text, counted without recursion; exact for
// valid JSON. Counting stops once it passes limit.
inline int nestingDepth(std::string_view text, int limit = maxDepth)
{
    int depth = 0;
    int deepest = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            deepest = std::max(deepest, ++depth);
            if (deepest > limit)
                return deepest;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return deepest;
}

// Parses text without throwing; a discarded value means the text is not JSON, or nests deeper
// than depthLimit.
inline nlohmann::json parse(std::string_view text, int depthLimit = maxDepth)
{
    if (nestingDepth(text, depthLimit) > depthLimit)
        return nlohmann::json(nlohmann::json::value_t::discarded);
    return nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
}

} // namespace tamble::json
