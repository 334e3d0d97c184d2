#pragma once
#include "kit/Date.hpp"
#include "kit/InfoDictionary.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tamble {

// The record the application publishes for the widget process.
struct WidgetSnapshot {
    enum class Status { counting, paused, waiting, off, idle };
    // Exact match of the raw string.
    static std::optional<Status> statusFromRawValue(std::string_view raw);

    Date updated;
    Status status = Status::counting;
    std::optional<Date> nextBreak;
    std::optional<Date> pausedUntil;
    std::int64_t breaks = 0;
    std::int64_t goal = 0;
    std::int64_t streak = 0;
    std::int64_t eyeBreaks = 0;
    std::optional<std::int64_t> eyeGoal;
    std::string nextLabel;

    bool operator==(const WidgetSnapshot &) const = default;

    // The group-suite key of the encoded snapshot.
    static constexpr std::string_view key = "widget.snapshot.v1";
    static constexpr std::string_view appGroupInfoKey = "TambleAppGroup";
    // The application-group name from an information dictionary; none unless it is a string.
    static std::optional<std::string> appGroup(const InfoDictionary &info);
    // A fixed record for previews, made once per process at first use.
    static const WidgetSnapshot &sample();

    // Optional fields that hold none are left out.
    std::string toJson() const;
    // None when a required key is missing, null or mistyped, the status is unknown, or an
    // optional key holds the wrong type.
    static std::optional<WidgetSnapshot> fromJson(std::string_view json);
};

std::string_view rawValue(WidgetSnapshot::Status status);

} // namespace tamble
