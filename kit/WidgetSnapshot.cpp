/*
 * Encodes and decodes the widget snapshot as one JSON object, maps each status to its raw string
 * and back, and builds a fixed sample record. toJson writes keys in a fixed order and leaves out
 * optional fields that are empty. fromJson parses the text and reads every key through two typed
 * helpers in one short-circuit chain. It resolves the status string only after all the other
 * fields have been read. Both directions go through rawValue, so any status toJson writes is found
 * again by statusFromRawValue.
 */
#include "kit/WidgetSnapshot.hpp"

#include "kit/JsonFields.hpp"

#include <array>
#include <chrono>

namespace tamble {
namespace {

// Every enumerator, in declaration order. statusFromRawValue scans only this array, so a new
// status must be added here as well as in rawValue, or it will never decode.
constexpr std::array<WidgetSnapshot::Status, 5> allStatuses{WidgetSnapshot::Status::counting, WidgetSnapshot::Status::paused,
                                                            WidgetSnapshot::Status::waiting, WidgetSnapshot::Status::off,
                                                            WidgetSnapshot::Status::idle};

// Wall-clock now as a Date, built from fractional seconds since the system clock's epoch, because
// duration<double> defaults to a period of seconds.
Date currentTime()
{
    const auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return Date::fromUnix(std::chrono::duration<double>(sinceEpoch).count());
}

// A required key must be present, non-null and of its type; an optional one may be missing or
// null but not of another type.
template <typename T>
bool readRequired(const nlohmann::json &in, std::string_view key, std::optional<T> (*read)(const nlohmann::json &), T &out)
{
    // out is written only on success, so a failed read leaves the field at its default; the chain
    // in fromJson stops at that point anyway.
    const std::optional<T> value = read(json::member(in, key));
    if (!value)
        return false;
    out = *value;
    return true;
}

template <typename T>
bool readOptional(const nlohmann::json &in, std::string_view key, std::optional<T> (*read)(const nlohmann::json &),
                  std::optional<T> &out)
{
    // A null value clears the field and counts as success. Any other value must pass read;
    // otherwise out ends up empty and false aborts the parse.
    const nlohmann::json &v = json::member(in, key);
    if (v.is_null()) {
        out.reset();
        return true;
    }
    out = read(v);
    return out.has_value();
}

} // namespace

// Each status's wire string. toJson writes these and statusFromRawValue matches them exactly, so
// renaming one stops older encoded snapshots from decoding.
std::string_view rawValue(WidgetSnapshot::Status status)
{
    switch (status) {
    case WidgetSnapshot::Status::counting: return "counting";
    case WidgetSnapshot::Status::paused: return "paused";
    case WidgetSnapshot::Status::waiting: return "waiting";
    case WidgetSnapshot::Status::off: return "off";
    case WidgetSnapshot::Status::idle: return "idle";
    }
    // Reached only for a value outside the five enumerators, such as one made by a cast; such a
    // value is written as counting.
    return "counting";
}

std::optional<WidgetSnapshot::Status> WidgetSnapshot::statusFromRawValue(std::string_view raw)
{
    // A linear, case-sensitive scan over the five statuses, so "Paused" gives none.
    for (Status s : allStatuses) {
        if (rawValue(s) == raw)
            return s;
    }
    return std::nullopt;
}

// Delegates to infoString with appGroupInfoKey; any other handling of the value is up to
// infoString.
std::optional<std::string> WidgetSnapshot::appGroup(const InfoDictionary &info) { return infoString(info, appGroupInfoKey); }

const WidgetSnapshot &WidgetSnapshot::sample()
{
    // Function-local static: the lambda runs once, on the first call, and C++ makes that
    // initialisation thread-safe. Every later call returns the same record with the same updated
    // time.
    static const WidgetSnapshot record = [] {
        const Date now = currentTime();
        // The next break is due 1380 s (23 minutes) after creation; 5 of 8 breaks and 9 of 12 eye
        // breaks are done.
        return WidgetSnapshot{.updated = now,
                              .status = Status::counting,
                              .nextBreak = now + 1380,
                              .pausedUntil = std::nullopt,
                              .breaks = 5,
                              .goal = 8,
                              .streak = 4,
                              .eyeBreaks = 9,
                              .eyeGoal = 12,
                              .nextLabel = "Next break"};
    }();
    return record;
}

std::string WidgetSnapshot::toJson() const
{
    // ordered_json keeps insertion order, so the keys come out in the order assigned below.
    // dump(-1) gives one compact line, and ensure_ascii false leaves non-ASCII text as UTF-8
    // rather than escaping it.
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // Dates are stored as their seconds field, a plain number; fromJson reads them back through
    // json::date.
    out["updated"] = updated.seconds;
    out["status"] = std::string(rawValue(status));
    // nextBreak, pausedUntil and eyeGoal are written only when set, so an empty optional never
    // appears as an explicit null.
    if (nextBreak)
        out["nextBreak"] = nextBreak->seconds;
    if (pausedUntil)
        out["pausedUntil"] = pausedUntil->seconds;
    out["breaks"] = breaks;
    out["goal"] = goal;
    out["streak"] = streak;
    out["eyeBreaks"] = eyeBreaks;
    if (eyeGoal)
        out["eyeGoal"] = *eyeGoal;
    out["nextLabel"] = nextLabel;
    // A label with broken UTF-8 is written with replacement characters rather than not at all.
    return out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<WidgetSnapshot> WidgetSnapshot::fromJson(std::string_view text)
{
    const nlohmann::json in = json::parse(text);
    // Any top-level value other than an object is rejected before a single field is read.
    if (!in.is_object())
        return std::nullopt;
    // s starts from the struct's defaults. Every field is then filled below, or the whole result
    // is dropped.
    WidgetSnapshot s;
    std::string rawStatus;
    // && short-circuits, so reading stops at the first key that fails. The status is read as a
    // plain string here and validated only after every key has passed.
    const bool ok = readRequired(in, "updated", json::date, s.updated) && readRequired(in, "status", json::string, rawStatus)
        && readOptional(in, "nextBreak", json::date, s.nextBreak) && readOptional(in, "pausedUntil", json::date, s.pausedUntil)
        && readRequired(in, "breaks", json::integer, s.breaks) && readRequired(in, "goal", json::integer, s.goal)
        && readRequired(in, "streak", json::integer, s.streak) && readRequired(in, "eyeBreaks", json::integer, s.eyeBreaks)
        && readOptional(in, "eyeGoal", json::integer, s.eyeGoal) && readRequired(in, "nextLabel", json::string, s.nextLabel);
    if (!ok)
        return std::nullopt;
    // An unknown status string such as "stopped" fails here, even when every other field was read.
    const std::optional<Status> status = statusFromRawValue(rawStatus);
    if (!status)
        return std::nullopt;
    s.status = *status;
    return s;
}

} // namespace tamble
