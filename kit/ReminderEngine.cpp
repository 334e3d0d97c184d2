/*
 * Schedules stand, sit and eye-break reminders from a ReminderSettings value and the current time.
 * The engine holds two deadlines, nextDue for the posture reminder and nextEyeDue for eye breaks,
 * plus pause, away, idle and desk-mode phase state. Callers feed it periodic tick() calls, whose
 * step() returns a Tick saying what to show, and report user events (breaks, standing, sitting,
 * snoozes, pauses, absence, settings changes) through the other methods, which reset or clear
 * those deadlines. Standing time in desk mode accrues between ticks and is collected with
 * drainStandingSeconds().
 */
#include "kit/ReminderEngine.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace tamble {
namespace {

constexpr std::int64_t secondsPerMinute = 60;
// Below this many seconds before a stand reminder, an eye break is dropped.
constexpr double eyeBreakDropWindow = 120;
// Standing time accrues at most this much per tick, so a stalled clock cannot add hours at once.
constexpr double maxStandingPerTick = 5;

// 60 × minutes in 64-bit arithmetic; values whose product would overflow (only from edited
// settings) are taken in floating point instead of wrapping.
double minutesToSeconds(std::int64_t minutes)
{
    // limit is INT64_MAX / 60, so any minutes within plus or minus limit multiply exactly in
    // integers.
    constexpr std::int64_t limit = std::numeric_limits<std::int64_t>::max() / secondsPerMinute;
    if (minutes > limit || minutes < -limit)
        return double(secondsPerMinute) * double(minutes);
    return double(secondsPerMinute * minutes);
}

// Zero or negative minutes become one minute, so an interval of 0 still schedules 60 seconds
// ahead.
double atLeastOneMinute(std::int64_t minutes) { return minutesToSeconds(std::max<std::int64_t>(1, minutes)); }

} // namespace

ReminderEngine::ReminderEngine(ReminderSettings initialSettings, Date now) : settings(std::move(initialSettings))
{
    // A disabled engine starts with no posture deadline; eyeBreakDone sets or clears the eye
    // deadline by the same rules.
    if (settings.enabled)
        nextDue = now + sittingInterval();
    eyeBreakDone(now);
}

double ReminderEngine::idleBreakSeconds() const
{
    // Not clamped to a minute, unlike the reminder intervals.
    return minutesToSeconds(settings.idleBreakMinutes);
}

bool ReminderEngine::sameStateAs(const ReminderEngine &other) const
{
    // Copies other and overwrites the two standing-time fields with this engine's, so the
    // comparison ignores only those.
    ReminderEngine moved = other;
    moved.lastTick_ = lastTick_;
    moved.standingSeconds_ = standingSeconds_;
    return moved == *this;
}

double ReminderEngine::currentInterval() const
{
    // In desk mode the length follows the phase: standMinutes while standing, sitMinutes while
    // sitting.
    if (settings.deskMode)
        return atLeastOneMinute(phase == Phase::standing ? settings.standMinutes : settings.sitMinutes);
    return atLeastOneMinute(settings.intervalMinutes);
}

double ReminderEngine::sittingInterval() const
{
    // Always the sitting length, whatever the current phase.
    return atLeastOneMinute(settings.deskMode ? settings.sitMinutes : settings.intervalMinutes);
}

double ReminderEngine::eyeInterval() const { return atLeastOneMinute(settings.eyeIntervalMinutes); }

bool ReminderEngine::isPaused(Date now) const
{
    // A timed pause counts only while now is before its end; an expired pausedUntil is left for
    // step() to clear.
    return pausedIndefinitely || focusPaused || (pausedUntil && now < *pausedUntil);
}

bool ReminderEngine::isDue(Date now) const
{
    // Read-only: unlike step(), it neither clears an expired pause nor checks working hours.
    if (!settings.enabled || away_ || pausedIndefinitely || focusPaused || (pausedUntil && now < *pausedUntil))
        return false;
    return (nextDue && now >= *nextDue) || (nextEyeDue && now >= *nextEyeDue);
}

bool ReminderEngine::inWorkingHours(Date date, const Calendar &calendar) const
{
    if (!settings.workHoursOnly)
        return true;
    const std::optional<int> weekday = calendar.weekday(date);
    // Weekday 1 and 7 are Sunday and Saturday; an unavailable weekday does not exclude the day.
    if (settings.weekdaysOnly && weekday && (*weekday == 1 || *weekday == 7))
        return false;
    const std::int64_t hour = calendar.hour(date).value_or(0);
    // Half-open range: with hours 9 to 17, 16:59 is in and 17:00 is out; an unavailable hour reads
    // as midnight.
    return settings.startHour <= hour && hour < settings.endHour;
}

std::optional<double> ReminderEngine::remaining(Date now) const
{
    if (!nextDue)
        return std::nullopt;
    // Overdue deadlines show as 0 rather than a negative time.
    return std::max(0.0, *nextDue - now);
}

void ReminderEngine::restartSchedule(Date now)
{
    unansweredPrompts = 0;
    snoozedLast_ = false;
    isHeld = false;
    phase = Phase::sitting;
    if (settings.enabled) {
        nextDue = now + sittingInterval();
        // The eye deadline is set only when no pause or absence holds; otherwise it is cleared.
        if (settings.eyeBreaks && !isPaused(now) && !away_)
            nextEyeDue = now + eyeInterval();
        else
            nextEyeDue.reset();
    } else {
        nextDue.reset();
        nextEyeDue.reset();
    }
}

void ReminderEngine::eyeBreakDone(Date now)
{
    if (settings.enabled && settings.eyeBreaks && !isPaused(now) && !away_)
        nextEyeDue = now + eyeInterval();
    else
        nextEyeDue.reset();
}

void ReminderEngine::tookBreak(Date now)
{
    unansweredPrompts = 0;
    snoozedLast_ = false;
    isHeld = false;
    phase = Phase::sitting;
    // While paused nextDue is left untouched, since pausing has already cleared it.
    if (settings.enabled && !isPaused(now))
        nextDue = now + sittingInterval();
    eyeBreakDone(now);
}

void ReminderEngine::pause(std::optional<Date> until, Date)
{
    // A timed and an indefinite pause exclude each other; the second parameter is not used.
    if (until) {
        pausedUntil = until;
        pausedIndefinitely = false;
    } else {
        pausedIndefinitely = true;
        pausedUntil.reset();
    }
    nextDue.reset();
    nextEyeDue.reset();
    isHeld = false;
}

void ReminderEngine::resume(Date now)
{
    const bool wasPaused = isPaused(now);
    pausedUntil.reset();
    pausedIndefinitely = false;
    // A focus pause still in force keeps deadlines cleared; turning it off later restarts them.
    if (wasPaused && !focusPaused)
        restartSchedule(now);
}

void ReminderEngine::setFocusPaused(bool on, Date now)
{
    const bool wasPaused = isPaused(now);
    focusPaused = on;
    if (on) {
        nextDue.reset();
        nextEyeDue.reset();
        isHeld = false;
    } else if (wasPaused && !isPaused(now)) {
        restartSchedule(now);
    }
}

void ReminderEngine::stoodUp(Date now)
{
    if (!settings.enabled)
        return;
    unansweredPrompts = 0;
    snoozedLast_ = false;
    isHeld = false;
    // Entering standing sets lastTick_ so standing time is counted from now, and currentInterval
    // then uses standMinutes.
    if (settings.deskMode) {
        phase = Phase::standing;
        lastTick_ = now;
    }
    if (isPaused(now))
        nextDue.reset();
    else
        nextDue = now + currentInterval();
    eyeBreakDone(now);
}

void ReminderEngine::satDown(Date now)
{
    if (!settings.enabled)
        return;
    // Unanswered prompts are kept, unlike stoodUp, so escalation continues.
    phase = Phase::sitting;
    isHeld = false;
    if (isPaused(now))
        nextDue.reset();
    else
        nextDue = now + sittingInterval();
}

void ReminderEngine::snooze(Date now, std::int64_t minutes)
{
    if (!settings.enabled || isPaused(now))
        return;
    isHeld = false;
    snoozedLast_ = true;
    // The snooze length is not raised to a minute; snoozedLast_ keeps the next prompt from
    // reporting the previous one as ignored.
    nextDue = now + minutesToSeconds(minutes);
}

void ReminderEngine::wentAway(Date now)
{
    // Repeated calls keep the first awaySince_.
    if (away_)
        return;
    away_ = true;
    awaySince_ = now;
    nextDue.reset();
    nextEyeDue.reset();
    isHeld = false;
}

double ReminderEngine::cameBack(Date now)
{
    // Zero when there was no recorded absence.
    const double awaySeconds = awaySince_ ? now - *awaySince_ : 0.0;
    away_ = false;
    awaySince_.reset();
    wasIdle_ = false;
    lastTick_ = now;
    // away_ and wasIdle_ are cleared first, so tookBreak schedules the eye deadline and the next
    // tick does not also report an idle break.
    tookBreak(now);
    return awaySeconds;
}

void ReminderEngine::update(const ReminderSettings &newSettings, Date now)
{
    const ReminderSettings &old = settings;
    const bool deskChanged = old.deskMode != newSettings.deskMode;
    // The change flags must be computed before the assignment below, since old refers to settings
    // itself and would then show the new values.
    const bool intervalChanged = old.enabled != newSettings.enabled || old.intervalMinutes != newSettings.intervalMinutes
        || deskChanged || old.sitMinutes != newSettings.sitMinutes || old.standMinutes != newSettings.standMinutes;
    const bool eyeChanged = old.enabled != newSettings.enabled || old.eyeBreaks != newSettings.eyeBreaks
        || old.eyeIntervalMinutes != newSettings.eyeIntervalMinutes;

    settings = newSettings;
    if (deskChanged) {
        phase = Phase::sitting;
        unansweredPrompts = 0;
    }
    if (!settings.enabled) {
        nextDue.reset();
        nextEyeDue.reset();
        isHeld = false;
        return;
    }
    if (isPaused(now)) {
        nextDue.reset();
        nextEyeDue.reset();
        return;
    }
    // An unchanged interval keeps the running deadline; only a change, or a missing deadline,
    // restarts it from now.
    if (intervalChanged || !nextDue)
        nextDue = now + currentInterval();
    if (eyeChanged || (settings.eyeBreaks && !nextEyeDue))
        eyeBreakDone(now);
}

double ReminderEngine::drainStandingSeconds()
{
    const double drained = standingSeconds_;
    standingSeconds_ = 0;
    return drained;
}

bool ReminderEngine::holdApplies(bool busy) const
{
    return busy && (settings.holdDuringMeetings || settings.holdDuringCalendarEvents);
}

ReminderEngine::Tick ReminderEngine::tick(Date now, double idleSeconds, bool busy, const Calendar &calendar, bool inBreak)
{
    // lastTick_ is updated only after step, so step measures standing time from the previous tick.
    const Tick result = step(now, idleSeconds, busy, calendar, inBreak);
    lastTick_ = now;
    return result;
}

ReminderEngine::Tick ReminderEngine::step(Date now, double idleSeconds, bool busy, const Calendar &calendar, bool inBreak)
{
    if (!settings.enabled || away_)
        return Tick::nothing();

    // An expired timed pause ends here and the schedule restarts from now, unless another pause
    // still holds.
    if (pausedUntil && now >= *pausedUntil) {
        pausedUntil.reset();
        if (!pausedIndefinitely && !focusPaused)
            restartSchedule(now);
    }

    if (isPaused(now)) {
        nextDue.reset();
        nextEyeDue.reset();
        isHeld = false;
        return Tick::nothing();
    }

    // Outside working hours the deadlines are dropped, then rebuilt from now at the first tick
    // back inside them.
    if (!inWorkingHours(now, calendar)) {
        nextDue.reset();
        nextEyeDue.reset();
        phase = Phase::sitting;
        isHeld = false;
        return Tick::nothing();
    }

    if (!nextDue)
        nextDue = now + currentInterval();
    if (settings.eyeBreaks && !nextEyeDue)
        nextEyeDue = now + eyeInterval();

    // While idle past the threshold nothing fires; the first tick below it counts the idle spell
    // as a break, e.g. 6 idle minutes against a 5-minute threshold, then activity, gives
    // idleBreak.
    if (idleSeconds >= idleBreakSeconds()) {
        wasIdle_ = true;
        return Tick::nothing();
    }

    if (wasIdle_) {
        wasIdle_ = false;
        tookBreak(now);
        return Tick::idleBreak();
    }

    if (phase == Phase::standing && lastTick_) {
        const double elapsed = now - *lastTick_;
        // Negative or not-a-number steps (clock set back) add nothing.
        if (elapsed > 0)
            standingSeconds_ += std::min(elapsed, maxStandingPerTick);
    }

    if (nextDue && now >= *nextDue) {
        if (holdApplies(busy) || inBreak) {
            // Held prompts leave nextDue in the past, so the prompt fires on the first tick
            // without a hold or break.
            isHeld = true;
            return Tick::held();
        }
        isHeld = false;
        nextDue = now + currentInterval();
        // Prompts to sit without counting as an unanswered prompt; the phase changes only through
        // satDown.
        if (settings.deskMode && phase == Phase::standing)
            return Tick::prompting(Prompt::sit(), false);

        const bool previousIgnored = unansweredPrompts >= 1 && !snoozedLast_;
        snoozedLast_ = false;
        unansweredPrompts += 1;
        // With escalateAfter 2, the third prompt in a row (count 3 > 2) goes full screen.
        const bool fullScreen = settings.escalate && unansweredPrompts > settings.escalateAfter;
        // A stand prompt also restarts the eye-break timer.
        eyeBreakDone(now);
        return Tick::prompting(Prompt::stand(fullScreen), previousIgnored);
    }

    return checkEyeBreak(now, busy);
}

ReminderEngine::Tick ReminderEngine::checkEyeBreak(Date now, bool busy)
{
    if (!settings.eyeBreaks || !nextEyeDue || now < *nextEyeDue)
        return Tick::nothing();
    // A held eye break keeps its past deadline and is retried on later ticks.
    if (holdApplies(busy))
        return Tick::nothing();
    nextEyeDue = now + eyeInterval();
    // Within 120 seconds of the posture reminder the eye break is dropped but still rescheduled,
    // e.g. nextDue 90 seconds away gives nothing.
    if (nextDue && *nextDue - now < eyeBreakDropWindow)
        return Tick::nothing();
    return Tick::eyePrompt();
}

std::string ReminderEngine::format(double seconds)
{
    // Only remaining() results reach this; anything else is shown as a plain count, never wrapped.
    double rounded = std::ceil(seconds);
    // Negative values and NaN both fail this test and show as 0:00.
    if (!(rounded > 0))
        rounded = 0;
    // Capped just below the long long maximum so the cast cannot overflow.
    rounded = std::min(rounded, 9.2e18);
    const auto s = static_cast<long long>(rounded);
    char buffer[48];
    // Rounded up, so 59.2 seconds shows 1:00 and 3725 shows 1:02:05.
    if (s < 3600)
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld", s / 60, s % 60);
    else
        std::snprintf(buffer, sizeof buffer, "%lld:%02lld:%02lld", s / 3600, (s % 3600) / 60, s % 60);
    return buffer;
}

} // namespace tamble
