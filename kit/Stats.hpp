#pragma once
#include "kit/Calendar.hpp"
#include "kit/Date.hpp"
#include "kit/DayStats.hpp"
#include "kit/StatsSummary.hpp"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tamble {

// The daily history: one DayStats per calendar day, keyed "YYYY-MM-DD".
struct Stats {
    struct Event {
        enum class Kind { breakTaken, standing, eyeBreak, reminder, skipped };
        Kind kind = Kind::reminder;
        bool guided = false;  // breakTaken
        double seconds = 0;   // standing
        bool done = false;    // eyeBreak

        static constexpr Event breakTaken(bool isGuided) { return Event{Kind::breakTaken, isGuided, 0, false}; }
        static constexpr Event standing(double amount) { return Event{Kind::standing, false, amount, false}; }
        static constexpr Event eyeBreak(bool wasDone) { return Event{Kind::eyeBreak, false, 0, wasDone}; }
        static constexpr Event reminder() { return Event{Kind::reminder}; }
        static constexpr Event skipped() { return Event{Kind::skipped}; }
        constexpr bool operator==(const Event &o) const
        {
            if (kind != o.kind)
                return false;
            switch (kind) {
            case Kind::breakTaken: return guided == o.guided;
            case Kind::standing: return seconds == o.seconds;
            case Kind::eyeBreak: return done == o.done;
            default: return true;
            }
        }
    };

    using DayEntry = std::pair<Date, DayStats>;

    std::map<std::string, DayStats, std::less<>> days;

    bool operator==(const Stats &) const = default;

    void record(const Event &event, Date at, const Calendar &calendar);
    // All zero when nothing is stored for that day.
    DayStats day(Date date, const Calendar &calendar) const;
    std::int64_t streak(std::int64_t goal, Date today, const Calendar &calendar) const;
    // max(n, 1) days ending today, oldest first, each at the start of its day.
    std::vector<DayEntry> lastDays(std::int64_t n, Date today, const Calendar &calendar) const;
    std::vector<DayEntry> lastWeek(Date today, const Calendar &calendar) const;
    std::int64_t totalBreaks() const;
    void prune(std::int64_t keepingDays, Date today, const Calendar &calendar);

    StatsSummary summary(std::int64_t n, std::int64_t goal, Date today, const Calendar &calendar) const;
    std::string csv(std::int64_t n, std::int64_t goal, Date today, const Calendar &calendar) const;

    // {"days": {key: DayStats}}.
    std::string toJson() const;
    // None when the text is not JSON, "days" is missing, null or not an object, or a day is not an object.
    static std::optional<Stats> fromJson(std::string_view json);

private:
    static std::string dayKey(Date date, const Calendar &calendar);
};

} // namespace tamble
