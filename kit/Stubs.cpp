// Temporary bodies so that users of the kit link while it is being written.
#include "kit/BreakRoutines.hpp"
#include "kit/IcuCalendar.hpp"
#include "kit/ReminderEngine.hpp"
#include "kit/ReminderSettings.hpp"
#include "kit/Stats.hpp"
#include "kit/WidgetSnapshot.hpp"

#include <nlohmann/json.hpp>
#include <unicode/calendar.h>

namespace tamble {

// The constructor only stores the zone and locale ids.
IcuCalendar::IcuCalendar(std::string zoneId, std::string localeId) : zoneId_(std::move(zoneId)), localeId_(std::move(localeId)) {}
IcuCalendar::~IcuCalendar() = default;
// Copies the Calendar base and both ids.
IcuCalendar::IcuCalendar(const IcuCalendar &other) : Calendar(other), zoneId_(other.zoneId_), localeId_(other.localeId_) {}
// Assigns both ids and returns this object for chaining.
IcuCalendar &IcuCalendar::operator=(const IcuCalendar &other) { zoneId_ = other.zoneId_; localeId_ = other.localeId_; return *this; }
IcuCalendar::IcuCalendar(IcuCalendar &&) noexcept = default;
IcuCalendar &IcuCalendar::operator=(IcuCalendar &&) noexcept = default;
// current() uses the UTC zone and the en_US locale.
IcuCalendar IcuCalendar::current() { return IcuCalendar("UTC", "en_US"); }
// Each date field query gives no value, so a caller building a date string from them falls back on
// whatever default it supplies.
std::optional<int> IcuCalendar::year(Date) const { return std::nullopt; }
std::optional<int> IcuCalendar::month(Date) const { return std::nullopt; }
std::optional<int> IcuCalendar::day(Date) const { return std::nullopt; }
std::optional<int> IcuCalendar::hour(Date) const { return std::nullopt; }
std::optional<int> IcuCalendar::weekday(Date) const { return std::nullopt; }
// startOfDay returns the date unchanged, and isSameDay answers false even for identical dates.
Date IcuCalendar::startOfDay(Date d) const { return d; }
// No day arithmetic succeeds here, so a caller walking across days, such as a streak or recent-day
// list, stops or skips at once.
std::optional<Date> IcuCalendar::addingDays(std::int64_t, Date) const { return std::nullopt; }
bool IcuCalendar::isSameDay(Date, Date) const { return false; }
std::optional<Date> IcuCalendar::startOfWeek(Date) const { return std::nullopt; }
std::optional<Date> IcuCalendar::dateAtHour(Date, int) const { return std::nullopt; }
std::optional<int> IcuCalendar::field(Date, int) const { return std::nullopt; }

// Settings never decode from JSON and encode as an empty object, and every display value reads as
// countdown.
std::optional<ReminderSettings::MenuBarDisplay> ReminderSettings::menuBarDisplayFromRawValue(std::string_view) { return std::nullopt; }
std::string ReminderSettings::toJson() const { return "{}"; }
std::optional<ReminderSettings> ReminderSettings::fromJson(std::string_view) { return std::nullopt; }
std::string_view rawValue(ReminderSettings::MenuBarDisplay) { return "countdown"; }

// Keeps the given settings and ignores now, so every other member keeps its in-class default:
// sitting, nothing due, not paused.
ReminderEngine::ReminderEngine(ReminderSettings initialSettings, Date) : settings(std::move(initialSettings)) {}
double ReminderEngine::currentInterval() const { return 0; }
double ReminderEngine::eyeInterval() const { return 0; }
bool ReminderEngine::isPaused(Date) const { return false; }
bool ReminderEngine::isDue(Date) const { return false; }
// Every date counts as inside working hours, and nothing is reported as due, paused or remaining.
bool ReminderEngine::inWorkingHours(Date, const Calendar &) const { return true; }
std::optional<double> ReminderEngine::remaining(Date) const { return std::nullopt; }
void ReminderEngine::tookBreak(Date) {}
void ReminderEngine::eyeBreakDone(Date) {}
void ReminderEngine::pause(std::optional<Date>, Date) {}
void ReminderEngine::resume(Date) {}
void ReminderEngine::setFocusPaused(bool, Date) {}
void ReminderEngine::stoodUp(Date) {}
void ReminderEngine::satDown(Date) {}
void ReminderEngine::snooze(Date, std::int64_t) {}
void ReminderEngine::wentAway(Date) {}
// No away time is recorded, so the seconds away are 0, and no standing time is drained.
double ReminderEngine::cameBack(Date) { return 0; }
void ReminderEngine::update(const ReminderSettings &, Date) {}
double ReminderEngine::drainStandingSeconds() { return 0; }
// Each tick asks the caller to do nothing.
ReminderEngine::Tick ReminderEngine::tick(Date, double, bool, const Calendar &) { return Tick::nothing(); }
// Every duration formats as 0:00.
std::string ReminderEngine::format(double) { return "0:00"; }

// Day records encode as an empty object and never decode.
nlohmann::json DayStats::toJsonValue() const { return nlohmann::json::object(); }
std::string DayStats::toJson() const { return "{}"; }
std::optional<DayStats> DayStats::fromJsonValue(const nlohmann::json &) { return std::nullopt; }
std::optional<DayStats> DayStats::fromJson(std::string_view) { return std::nullopt; }

// Recording is ignored and every query reports an empty history: zero counts, no days, and a CSV
// without even a header.
void Stats::record(const Event &, Date, const Calendar &) {}
DayStats Stats::day(Date, const Calendar &) const { return {}; }
std::int64_t Stats::streak(std::int64_t, Date, const Calendar &) const { return 0; }
std::vector<Stats::DayEntry> Stats::lastDays(std::int64_t, Date, const Calendar &) const { return {}; }
std::vector<Stats::DayEntry> Stats::lastWeek(Date, const Calendar &) const { return {}; }
std::int64_t Stats::totalBreaks() const { return 0; }
void Stats::prune(std::int64_t, Date, const Calendar &) {}
StatsSummary Stats::summary(std::int64_t, std::int64_t, Date, const Calendar &) const { return {}; }
std::string Stats::csv(std::int64_t, std::int64_t, Date, const Calendar &) const { return {}; }
// Yields the {"days": {}} shape that fromJson in Stats.cpp expects.
std::string Stats::toJson() const { return "{\"days\":{}}"; }
std::optional<Stats> Stats::fromJson(std::string_view) { return std::nullopt; }
std::string Stats::dayKey(Date, const Calendar &) { return {}; }

std::optional<WidgetSnapshot::Status> WidgetSnapshot::statusFromRawValue(std::string_view) { return std::nullopt; }
// The app group is whatever infoString finds under appGroupInfoKey in the given dictionary.
std::optional<std::string> WidgetSnapshot::appGroup(const InfoDictionary &info) { return infoString(info, appGroupInfoKey); }
// A function-local static built once on first call, so the returned reference stays valid for the
// whole program.
const WidgetSnapshot &WidgetSnapshot::sample() { static const WidgetSnapshot s; return s; }
std::string WidgetSnapshot::toJson() const { return "{}"; }
std::optional<WidgetSnapshot> WidgetSnapshot::fromJson(std::string_view) { return std::nullopt; }
std::string_view rawValue(WidgetSnapshot::Status) { return "counting"; }

// Both return references to function-local statics: an empty routine list, and a default routine
// whatever name is passed.
const std::vector<BreakRoutine> &BreakRoutines::all() { static const std::vector<BreakRoutine> r; return r; }
const BreakRoutine &BreakRoutines::next(std::optional<std::string_view>) { static const BreakRoutine r; return r; }

} // namespace tamble
