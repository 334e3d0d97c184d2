/*
 * Converts reminder settings to and from a JSON object and maps the menu bar display choice to and
 * from its raw string. One field list drives both directions, so each key is written once. toJson
 * emits every field in list order. fromJson starts from default settings and replaces a field only
 * when its key holds a usable value, so one bad key never rejects the whole object.
 */
#include "kit/ReminderSettings.hpp"

#include "kit/JsonFields.hpp"

namespace tamble {
namespace {

// Read only when menuBarDisplay is absent or holds an unknown string: true or absent gives
// countdown, false gives iconOnly.
constexpr std::string_view legacyCountdownKey = "showCountdownInMenuBar";

// One place for the key of each field, used by both directions.
template <typename Visit>
void forEachField(ReminderSettings &s, Visit &&visit)
{
    visit("enabled", s.enabled);
    visit("intervalMinutes", s.intervalMinutes);
    visit("workHoursOnly", s.workHoursOnly);
    visit("startHour", s.startHour);
    visit("endHour", s.endHour);
    visit("weekdaysOnly", s.weekdaysOnly);
    visit("idleBreakMinutes", s.idleBreakMinutes);
    visit("menuBarDisplay", s.menuBarDisplay);
    visit("holdDuringMeetings", s.holdDuringMeetings);
    visit("holdDuringCalendarEvents", s.holdDuringCalendarEvents);
    visit("escalate", s.escalate);
    visit("escalateAfter", s.escalateAfter);
    visit("dailyGoal", s.dailyGoal);
    visit("deskMode", s.deskMode);
    visit("sitMinutes", s.sitMinutes);
    visit("standMinutes", s.standMinutes);
    visit("eyeBreaks", s.eyeBreaks);
    visit("eyeIntervalMinutes", s.eyeIntervalMinutes);
    visit("eyeDailyGoal", s.eyeDailyGoal);
}

} // namespace

std::string_view rawValue(ReminderSettings::MenuBarDisplay display)
{
    switch (display) {
    case ReminderSettings::MenuBarDisplay::countdown: return "countdown";
    case ReminderSettings::MenuBarDisplay::progress: return "progress";
    case ReminderSettings::MenuBarDisplay::iconOnly: return "iconOnly";
    }
    // Reached only for a value outside the three enumerators, such as one cast from an integer.
    return "countdown";
}

std::optional<ReminderSettings::MenuBarDisplay> ReminderSettings::menuBarDisplayFromRawValue(std::string_view raw)
{
    for (MenuBarDisplay d : allMenuBarDisplays) {
        if (rawValue(d) == raw)
            return d;
    }
    return std::nullopt;
}

std::string ReminderSettings::toJson() const
{
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // forEachField needs a mutable record, and this method is const.
    ReminderSettings copy = *this;
    forEachField(copy, [&](const char *key, auto &field) {
        using T = std::decay_t<decltype(field)>;
        if constexpr (std::is_same_v<T, MenuBarDisplay>)
            out[key] = std::string(rawValue(field));
        else
            out[key] = field;
    });
    return out.dump();
}

std::optional<ReminderSettings> ReminderSettings::fromJson(std::string_view text)
{
    const nlohmann::json in = json::parse(text);
    if (!in.is_object())
        return std::nullopt;
    ReminderSettings s;
    forEachField(s, [&](const char *key, auto &field) {
        using T = std::decay_t<decltype(field)>;
        const nlohmann::json &v = json::member(in, key);
        if constexpr (std::is_same_v<T, bool>) {
            // A missing key keeps the default, so intervalMinutes stays 45, for example.
            field = json::boolean(v).value_or(field);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
            field = json::integer(v).value_or(field);
        } else {
            std::optional<MenuBarDisplay> display;
            if (const auto raw = json::string(v))
                display = menuBarDisplayFromRawValue(*raw);
            if (!display) {
                // Older versions stored only whether to show the countdown.
                const auto legacy = json::boolean(json::member(in, legacyCountdownKey));
                display = legacy.value_or(true) ? MenuBarDisplay::countdown : MenuBarDisplay::iconOnly;
            }
            field = *display;
        }
    });
    return s;
}

} // namespace tamble
