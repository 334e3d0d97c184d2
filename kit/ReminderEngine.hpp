#pragma once
#include "kit/Calendar.hpp"
#include "kit/Date.hpp"
#include "kit/ReminderSettings.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace tamble {

// The reminder schedule: a value advanced by explicit ticks and operations. It has no clock of
// its own; every call takes the caller's current time.
class ReminderEngine {
public:
    enum class Phase { sitting, standing };

    // The kind of reminder to show.
    struct Prompt {
        enum class Kind { stand, sit };
        Kind kind = Kind::stand;
        bool fullScreen = false; // stand only

        static constexpr Prompt stand(bool isFullScreen) { return Prompt{Kind::stand, isFullScreen}; }
        static constexpr Prompt sit() { return Prompt{Kind::sit, false}; }
        constexpr bool operator==(const Prompt &o) const
        {
            return kind == o.kind && (kind != Kind::stand || fullScreen == o.fullScreen);
        }
    };

    // What one tick asks the caller to do.
    struct Tick {
        enum class Kind { prompt, nothing, idleBreak, held, eyePrompt };
        Kind kind = Kind::nothing;
        Prompt prompt{};              // Kind::prompt only
        bool previousIgnored = false; // Kind::prompt only

        static constexpr Tick prompting(Prompt p, bool ignored) { return Tick{Kind::prompt, p, ignored}; }
        static constexpr Tick nothing() { return Tick{Kind::nothing}; }
        static constexpr Tick idleBreak() { return Tick{Kind::idleBreak}; }
        static constexpr Tick held() { return Tick{Kind::held}; }
        static constexpr Tick eyePrompt() { return Tick{Kind::eyePrompt}; }
        constexpr bool operator==(const Tick &o) const
        {
            return kind == o.kind && (kind != Kind::prompt || (prompt == o.prompt && previousIgnored == o.previousIgnored));
        }
    };

    ReminderEngine(ReminderSettings initialSettings, Date now);

    // Readable state; change it only through the operations below.
    ReminderSettings settings;
    std::optional<Date> nextDue;
    Phase phase = Phase::sitting;
    std::int64_t unansweredPrompts = 0;
    bool isHeld = false;
    std::optional<Date> nextEyeDue;
    std::optional<Date> pausedUntil;
    bool pausedIndefinitely = false;
    bool focusPaused = false;

    // Seconds of the current reminder interval (stand or sit interval in desk mode); minutes below 1 count as 1.
    double currentInterval() const;
    double eyeInterval() const;
    // The idle seconds at which the tick counts the user as idle (no lower bound on the minutes).
    double idleBreakSeconds() const;

    bool isPaused(Date now) const;
    bool isDue(Date now) const;
    bool inWorkingHours(Date date, const Calendar &calendar) const;
    std::optional<double> remaining(Date now) const;

    void tookBreak(Date now);
    void eyeBreakDone(Date now);
    // No date: paused until resumed.
    void pause(std::optional<Date> until, Date now);
    void resume(Date now);
    void setFocusPaused(bool on, Date now);
    void stoodUp(Date now);
    void satDown(Date now);
    void snooze(Date now, std::int64_t minutes);
    void wentAway(Date now);
    // Returns the seconds spent away (0 when no away time was recorded).
    double cameBack(Date now);
    void update(const ReminderSettings &newSettings, Date now);
    double drainStandingSeconds();

    // The one-second step. inBreak: the user is taking a break of their own (a guided break), which
    // is what a stand or sit reminder asks for, so a due one waits until it ends, whatever the hold
    // settings; eye breaks are not held by it.
    Tick tick(Date now, double idleSeconds, bool busy, const Calendar &calendar, bool inBreak = false);

    // "m:ss" below an hour, "h:mm:ss" from an hour on; seconds are rounded up.
    static std::string format(double seconds);

    // Internal state, readable for diagnostics and tests.
    bool away() const { return away_; }
    std::optional<Date> awaySince() const { return awaySince_; }
    bool wasIdle() const { return wasIdle_; }
    std::optional<Date> lastTick() const { return lastTick_; }
    double standingSeconds() const { return standingSeconds_; }
    bool snoozedLast() const { return snoozedLast_; }

    bool operator==(const ReminderEngine &) const = default;
    // Equal in all that callers read: everything but the moment of the last tick, which every tick
    // moves, and the standing time not yet drained.
    bool sameStateAs(const ReminderEngine &other) const;

private:
    double sittingInterval() const;
    void restartSchedule(Date now);
    bool holdApplies(bool busy) const;
    Tick checkEyeBreak(Date now, bool busy);
    Tick step(Date now, double idleSeconds, bool busy, const Calendar &calendar, bool inBreak);

    bool away_ = false;
    std::optional<Date> awaySince_;
    bool wasIdle_ = false;
    std::optional<Date> lastTick_;
    double standingSeconds_ = 0;
    bool snoozedLast_ = false;
};

} // namespace tamble
