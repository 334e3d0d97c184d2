/*
 * Converts one day's counters to and from a JSON object. Reading is lenient: only a non-object
 * value is refused, and each key is read on its own so a bad one does not void the others.
 */
#include "kit/DayStats.hpp"

#include "kit/JsonFields.hpp"

namespace tamble {

nlohmann::json DayStats::toJsonValue() const
{
    return nlohmann::json{
        {"reminders", reminders},
        {"breaks", breaks},
        {"guidedBreaks", guidedBreaks},
        {"skipped", skipped},
        {"standingSeconds", standingSeconds},
        {"eyeBreaks", eyeBreaks},
        {"eyeSkipped", eyeSkipped},
    };
}

std::string DayStats::toJson() const { return toJsonValue().dump(); }

std::optional<DayStats> DayStats::fromJsonValue(const nlohmann::json &value)
{
    if (!value.is_object())
        return std::nullopt;
    // A damaged counter reads as 0 without costing the rest of the day.
    const auto count = [&](std::string_view key) { return json::integer(json::member(value, key)).value_or(0); };
    DayStats d;
    d.reminders = count("reminders");
    d.breaks = count("breaks");
    d.guidedBreaks = count("guidedBreaks");
    d.skipped = count("skipped");
    // Unlike the counters, standing time may be fractional: 12.5 is kept here, while "breaks":
    // 12.5 fails the integer read and becomes 0.
    d.standingSeconds = json::number(json::member(value, "standingSeconds")).value_or(0.0);
    d.eyeBreaks = count("eyeBreaks");
    d.eyeSkipped = count("eyeSkipped");
    return d;
}

// json::parse yields a discarded value for text that is not JSON or nests too deep, which is not
// an object, so fromJsonValue refuses it.
std::optional<DayStats> DayStats::fromJson(std::string_view text) { return fromJsonValue(json::parse(text)); }

} // namespace tamble
