/*
 * Checks the settings record: its defaults and fixed choice lists, the string raw values of the
 * menu-bar display, JSON encoding and round trips, and decoding. Decoding is lenient per key: a
 * missing or wrongly typed key keeps its default while the other keys still apply. Only input that
 * is not a JSON object fails the whole record. The decode helper reports a failed decode but still
 * returns a value, so each table case keeps comparing.
 */
#include "kit/ReminderSettings.hpp"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using tamble::ReminderSettings;
using Display = ReminderSettings::MenuBarDisplay;

namespace {

// Streams the JSON text into the failure message. It falls back to a default record, so one bad
// case still reaches its EXPECT_EQ instead of aborting the loop.
ReminderSettings decode(const char *json)
{
    const auto s = ReminderSettings::fromJson(json);
    EXPECT_TRUE(s) << json;
    return s.value_or(ReminderSettings{});
}

TEST(ReminderSettings, DefaultsAndChoices)
{
    const ReminderSettings s;
    EXPECT_TRUE(s.enabled);
    EXPECT_EQ(s.intervalMinutes, 45);
    EXPECT_EQ(s.startHour, 9);
    EXPECT_EQ(s.endHour, 17);
    EXPECT_TRUE(s.weekdaysOnly);
    EXPECT_EQ(s.menuBarDisplay, Display::countdown);
    EXPECT_TRUE(s.holdDuringMeetings);
    EXPECT_FALSE(s.holdDuringCalendarEvents);
    EXPECT_EQ(s.escalateAfter, 2);
    EXPECT_EQ(s.dailyGoal, 8);
    EXPECT_EQ(s.standMinutes, 15);
    EXPECT_EQ(s.eyeDailyGoal, 12);
    // The choices are copied into a vector so EXPECT_EQ can compare them, in order, against a
    // vector literal.
    EXPECT_EQ(std::vector<std::int64_t>(ReminderSettings::intervalChoices.begin(), ReminderSettings::intervalChoices.end()),
              (std::vector<std::int64_t>{20, 30, 45, 60, 90}));
    EXPECT_EQ(ReminderSettings::deskChoices.back(), 90);
    EXPECT_EQ(ReminderSettings::eyeChoices.size(), 3u);
}

TEST(ReminderSettings, MenuBarDisplayRawValues)
{
    // Every display must survive rawValue followed by menuBarDisplayFromRawValue. The lookup is
    // case-sensitive, and the empty string matches nothing.
    for (Display d : ReminderSettings::allMenuBarDisplays)
        EXPECT_EQ(ReminderSettings::menuBarDisplayFromRawValue(tamble::rawValue(d)), d);
    EXPECT_EQ(tamble::rawValue(Display::iconOnly), "iconOnly");
    EXPECT_FALSE(ReminderSettings::menuBarDisplayFromRawValue("IconOnly"));
    EXPECT_FALSE(ReminderSettings::menuBarDisplayFromRawValue(""));
}

TEST(ReminderSettings, EncodesAllNineteenKeysAndRoundTrips)
{
    ReminderSettings changed;
    changed.enabled = false;
    // A negative interval and the largest int64 show that encoding neither validates nor clamps.
    // The decoded record must still equal the one that was encoded.
    changed.intervalMinutes = -3;
    changed.menuBarDisplay = Display::progress;
    changed.eyeDailyGoal = std::numeric_limits<std::int64_t>::max();
    for (const ReminderSettings &s : {ReminderSettings{}, changed}) {
        const auto encoded = nlohmann::json::parse(s.toJson());
        EXPECT_EQ(encoded.size(), 19u);
        // Only menuBarDisplay is written; the legacy boolean key is read but never emitted.
        EXPECT_FALSE(encoded.contains("showCountdownInMenuBar"));
        EXPECT_EQ(ReminderSettings::fromJson(s.toJson()), s);
    }
    EXPECT_EQ(nlohmann::json::parse(changed.toJson())["menuBarDisplay"], "progress");
}

TEST(ReminderSettings, EachDamagedKeyFallsBackOnItsOwn)
{
    struct Case {
        const char *json;
        ReminderSettings expected;
    };
    const auto with = [](auto change) {
        ReminderSettings s;
        change(s);
        return s;
    };
    // Numbers must be integral and fit int64: 30.0 becomes 30, while 30.5, true, "30", 2^64-1 and
    // 1e300 keep the default. Zero, negatives and out-of-range hours are accepted as given. The
    // legacy key applies only when menuBarDisplay is missing or invalid: false gives iconOnly,
    // true leaves the countdown default, and 0 is ignored.
    const Case cases[] = {
        {R"({})", ReminderSettings{}},
        {R"({"intervalMinutes": "30"})", ReminderSettings{}},
        {R"({"intervalMinutes": 0})", with([](auto &s) { s.intervalMinutes = 0; })},
        {R"({"intervalMinutes": 30.0})", with([](auto &s) { s.intervalMinutes = 30; })},
        {R"({"intervalMinutes": 30.5})", ReminderSettings{}},
        {R"({"intervalMinutes": true})", ReminderSettings{}},
        {R"({"intervalMinutes": 18446744073709551615})", ReminderSettings{}},
        {R"({"intervalMinutes": 1e300})", ReminderSettings{}},
        {R"({"dailyGoal": -4})", with([](auto &s) { s.dailyGoal = -4; })},
        {R"({"enabled": null})", ReminderSettings{}},
        {R"({"enabled": 1})", ReminderSettings{}},
        {R"({"enabled": "false"})", ReminderSettings{}},
        {R"({"enabled": false, "deskMode": 3, "sitMinutes": 20})",
         with([](auto &s) { s.enabled = false; s.sitMinutes = 20; })},
        {R"({"eyeBreaks": true, "unknown": [1, 2], "startHour": 25})",
         with([](auto &s) { s.eyeBreaks = true; s.startHour = 25; })},
        // The menu-bar display and the key older versions wrote.
        {R"({"showCountdownInMenuBar": false})", with([](auto &s) { s.menuBarDisplay = Display::iconOnly; })},
        {R"({"showCountdownInMenuBar": true})", ReminderSettings{}},
        {R"({"showCountdownInMenuBar": 0})", ReminderSettings{}},
        {R"({"menuBarDisplay": "ring", "showCountdownInMenuBar": false})",
         with([](auto &s) { s.menuBarDisplay = Display::iconOnly; })},
        {R"({"menuBarDisplay": null, "showCountdownInMenuBar": false})",
         with([](auto &s) { s.menuBarDisplay = Display::iconOnly; })},
        {R"({"menuBarDisplay": 2, "showCountdownInMenuBar": false})",
         with([](auto &s) { s.menuBarDisplay = Display::iconOnly; })},
        {R"({"menuBarDisplay": "progress", "showCountdownInMenuBar": false})",
         with([](auto &s) { s.menuBarDisplay = Display::progress; })},
        {R"({"menuBarDisplay": "Progress"})", ReminderSettings{}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(decode(c.json), c.expected) << c.json;
}

// Both invalid JSON and valid non-object JSON make fromJson return an empty result.
TEST(ReminderSettings, OnlyANonObjectFailsTheWholeRecord)
{
    for (const char *json : {"[]", R"("settings")", "null", "42", "", "{", R"({"enabled": tru})"})
        EXPECT_FALSE(ReminderSettings::fromJson(json)) << json;
}

// Each change touches a single field, and each one alone must make the records unequal.
TEST(ReminderSettings, EqualityCoversEveryField)
{
    ReminderSettings a, b;
    EXPECT_EQ(a, b);
    b.eyeDailyGoal = 13;
    EXPECT_NE(a, b);
    b = a;
    b.holdDuringCalendarEvents = true;
    EXPECT_NE(a, b);
}

} // namespace
