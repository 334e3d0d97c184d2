/*
 * Tallies breaks, reminders, skips, eye breaks and standing time per day in a map keyed by the
 * date string, and derives streaks, recent-day lists, summaries and CSV rows from it. Every read
 * or write turns a Date into its key through dayKey, so keys depend on the calendar passed.
 * summary and csv both build on lastDays, and streak and prune rely on the keys sorting in date
 * order.
 */
#include "kit/Stats.hpp"

#include "kit/JsonFields.hpp"
#include "kit/Saturating.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tamble {
namespace {

// How far back the streak looks, in days before today.
constexpr int streakLookBackDays = 365;

} // namespace

std::string Stats::dayKey(Date date, const Calendar &calendar)
{
    char buffer[48];
    // A field the calendar cannot supply prints as zero, so every such date lands on one key such
    // as 0000-00-00.
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d", calendar.year(date).value_or(0),
                  calendar.month(date).value_or(0), calendar.day(date).value_or(0));
    return buffer;
}

void Stats::record(const Event &event, Date at, const Calendar &calendar)
{
    // operator[] inserts a zeroed day on first use, so recording needs no prior entry.
    DayStats &d = days[dayKey(at, calendar)];
    switch (event.kind) {
    case Event::Kind::breakTaken:
        d.breaks = saturatingAdd(d.breaks, 1);
        if (event.guided)
            d.guidedBreaks = saturatingAdd(d.guidedBreaks, 1);
        break;
    case Event::Kind::standing: d.standingSeconds += event.seconds; break;
    case Event::Kind::eyeBreak: {
        std::int64_t &count = event.done ? d.eyeBreaks : d.eyeSkipped;
        count = saturatingAdd(count, 1);
        break;
    }
    case Event::Kind::reminder: d.reminders = saturatingAdd(d.reminders, 1); break;
    case Event::Kind::skipped: d.skipped = saturatingAdd(d.skipped, 1); break;
    }
}

DayStats Stats::day(Date date, const Calendar &calendar) const
{
    const auto it = days.find(dayKey(date, calendar));
    return it == days.end() ? DayStats{} : it->second;
}

std::int64_t Stats::streak(std::int64_t goal, Date today, const Calendar &calendar) const
{
    // Today counts against goal as given and never ends the streak, while past days need at least
    // max(goal, 1). With goal 8, today at 3 breaks and the last three stored days at 9, 8 and 2,
    // the result is 2.
    std::int64_t s = day(today, calendar).breaks >= goal ? 1 : 0;
    const std::int64_t pastGoal = std::max<std::int64_t>(goal, 1);
    Date cursor = today;
    // The walk stops after 365 steps, when the calendar cannot step back, at the oldest key, or at
    // the first active day below the goal.
    for (int i = 0; i < streakLookBackDays; ++i) {
        const std::optional<Date> previous = calendar.addingDays(-1, cursor);
        if (!previous)
            break;
        cursor = *previous;
        const std::string key = dayKey(cursor, calendar);
        // Keys sort in date order: past the oldest stored day nothing more can count.
        if (days.empty() || key < days.begin()->first)
            break;
        const auto it = days.find(key);
        // Days without reminders or breaks (nothing recorded, or only eye breaks or standing) neither count nor end it.
        if (it == days.end() || (it->second.reminders == 0 && it->second.breaks == 0))
            continue;
        if (it->second.breaks >= pastGoal)
            s += 1;
        else
            break;
    }
    return s;
}

std::vector<Stats::DayEntry> Stats::lastDays(std::int64_t n, Date today, const Calendar &calendar) const
{
    // An n below 1 gives one day. Dates the calendar cannot compute are left out, so the result
    // may hold fewer than max(n, 1) entries.
    const std::int64_t count = std::max<std::int64_t>(n, 1);
    const Date base = calendar.startOfDay(today);
    std::vector<DayEntry> entries;
    entries.reserve(static_cast<std::size_t>(std::min<std::int64_t>(count, 4096)));
    // k runs from -(count - 1) to 0, so n = 7 gives the six days before today and then today,
    // oldest first.
    for (std::int64_t k = -(count - 1); k <= 0; ++k) {
        if (const std::optional<Date> date = calendar.addingDays(k, base))
            entries.emplace_back(*date, day(*date, calendar));
    }
    return entries;
}

std::vector<Stats::DayEntry> Stats::lastWeek(Date today, const Calendar &calendar) const
{
    return lastDays(7, today, calendar);
}

std::int64_t Stats::totalBreaks() const
{
    std::int64_t total = 0;
    for (const auto &[key, d] : days)
        total = saturatingAdd(total, d.breaks);
    return total;
}

void Stats::prune(std::int64_t keepingDays, Date today, const Calendar &calendar)
{
    // keepingDays = 30 keeps today and the 30 days before it (31 keys), plus any later keys. A
    // failed step back leaves the map untouched.
    const std::optional<Date> cutoff = calendar.addingDays(-keepingDays, today);
    if (!cutoff)
        return;
    // Keys sort as strings in date order, so everything before the cutoff's key goes.
    days.erase(days.begin(), days.lower_bound(dayKey(*cutoff, calendar)));
}

StatsSummary Stats::summary(std::int64_t n, std::int64_t goal, Date today, const Calendar &calendar) const
{
    const std::int64_t goalBreaks = std::max<std::int64_t>(goal, 1);
    StatsSummary sum;
    for (const auto &[date, d] : lastDays(n, today, calendar)) {
        sum.days += 1;
        // Skips or standing time alone do not make a day active.
        if (d.reminders > 0 || d.breaks > 0 || d.eyeBreaks > 0)
            sum.activeDays += 1;
        sum.breaks = saturatingAdd(sum.breaks, d.breaks);
        sum.skipped = saturatingAdd(sum.skipped, d.skipped);
        if (d.breaks >= goalBreaks)
            sum.goalDays += 1;
        sum.standingSeconds += d.standingSeconds;
        sum.eyeBreaks = saturatingAdd(sum.eyeBreaks, d.eyeBreaks);
    }
    return sum;
}

std::string Stats::csv(std::int64_t n, std::int64_t goal, Date today, const Calendar &calendar) const
{
    // The goal column prints goal as passed, while goal_met uses at least 1, so goal 0 prints 0
    // but still needs one break for yes.
    const std::int64_t goalBreaks = std::max<std::int64_t>(goal, 1);
    std::string out = "date,breaks,guided_breaks,reminders,skipped,standing_minutes,eye_breaks,eye_breaks_skipped,goal,goal_met\n";
    char line[320];
    for (const auto &[date, d] : lastDays(n, today, calendar)) {
        // Halves round away from zero; the clamp keeps damaged values from overflowing the conversion.
        const double minutes = std::clamp(std::round(d.standingSeconds / 60.0), -9.2e18, 9.2e18);
        // NaN passes through std::clamp because both comparisons fail, hence the check that writes
        // it as 0. As an example of rounding, 90 standing seconds give 2 minutes.
        std::snprintf(line, sizeof line, "%s,%lld,%lld,%lld,%lld,%lld,%lld,%lld,%lld,%s\n", dayKey(date, calendar).c_str(),
                      static_cast<long long>(d.breaks), static_cast<long long>(d.guidedBreaks),
                      static_cast<long long>(d.reminders), static_cast<long long>(d.skipped),
                      std::isnan(minutes) ? 0LL : static_cast<long long>(minutes), static_cast<long long>(d.eyeBreaks),
                      static_cast<long long>(d.eyeSkipped), static_cast<long long>(goal),
                      d.breaks >= goalBreaks ? "yes" : "no");
        out += line;
    }
    return out;
}

std::string Stats::toJson() const
{
    nlohmann::json dayObjects = nlohmann::json::object();
    for (const auto &[key, d] : days)
        dayObjects[key] = d.toJsonValue();
    // Compact output without ASCII escaping; invalid UTF-8 in a key is replaced rather than
    // throwing.
    return nlohmann::json{{"days", std::move(dayObjects)}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::optional<Stats> Stats::fromJson(std::string_view text)
{
    const nlohmann::json in = json::parse(text);
    if (!in.is_object())
        return std::nullopt;
    const nlohmann::json &dayObjects = json::member(in, "days");
    if (!dayObjects.is_object())
        return std::nullopt;
    Stats stats;
    for (const auto &[key, value] : dayObjects.items()) {
        std::optional<DayStats> d = DayStats::fromJsonValue(value);
        // One undecodable day rejects the whole history instead of dropping that day.
        if (!d)
            return std::nullopt;
        stats.days.emplace(key, *d);
    }
    return stats;
}

} // namespace tamble
