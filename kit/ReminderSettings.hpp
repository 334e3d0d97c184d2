#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamble {

// The user's reminder choices. A plain record: values stay exactly as set or decoded, with no
// range checks; the engine applies its own lower bounds.
struct ReminderSettings {
    enum class MenuBarDisplay { countdown, progress, iconOnly };
    static constexpr std::array<MenuBarDisplay, 3> allMenuBarDisplays{
        MenuBarDisplay::countdown, MenuBarDisplay::progress, MenuBarDisplay::iconOnly};
    // Exact, case-sensitive match of the raw string.
    static std::optional<MenuBarDisplay> menuBarDisplayFromRawValue(std::string_view raw);

    bool enabled = true;
    std::int64_t intervalMinutes = 45;
    bool workHoursOnly = false;
    std::int64_t startHour = 9;
    std::int64_t endHour = 17;
    bool weekdaysOnly = true;
    std::int64_t idleBreakMinutes = 5;
    MenuBarDisplay menuBarDisplay = MenuBarDisplay::countdown;
    bool holdDuringMeetings = true;
    bool holdDuringCalendarEvents = false;
    bool escalate = false;
    std::int64_t escalateAfter = 2;
    std::int64_t dailyGoal = 8;
    bool deskMode = false;
    std::int64_t sitMinutes = 45;
    std::int64_t standMinutes = 15;
    bool eyeBreaks = false;
    std::int64_t eyeIntervalMinutes = 20;
    std::int64_t eyeDailyGoal = 12;

    static constexpr std::array<std::int64_t, 5> intervalChoices{20, 30, 45, 60, 90};
    static constexpr std::array<std::int64_t, 7> deskChoices{10, 15, 20, 30, 45, 60, 90};
    static constexpr std::array<std::int64_t, 3> eyeChoices{15, 20, 30};

    bool operator==(const ReminderSettings &) const = default;

    // One JSON object with the 19 field keys.
    std::string toJson() const;
    // None only when the text is not JSON or its top-level value is not an object; every damaged
    // key falls back to its default on its own.
    static std::optional<ReminderSettings> fromJson(std::string_view json);
};

std::string_view rawValue(ReminderSettings::MenuBarDisplay display);

} // namespace tamble
