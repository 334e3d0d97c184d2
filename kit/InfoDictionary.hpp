#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace tamble {

// A program's information dictionary: a few typed values under string keys.
using InfoValue = std::variant<std::string, std::int64_t, double, bool>;
using InfoDictionary = std::map<std::string, InfoValue, std::less<>>;

// The string under key, or none when the key is missing or holds another type.
inline std::optional<std::string> infoString(const InfoDictionary &info, std::string_view key)
{
    const auto it = info.find(key);
    if (it == info.end())
        return std::nullopt;
    if (const auto *s = std::get_if<std::string>(&it->second))
        return *s;
    return std::nullopt;
}

} // namespace tamble
