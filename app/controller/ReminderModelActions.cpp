// What the user (or the system on the user's behalf) does: breaks, stand-ups, snoozes, pauses.
#include "app/controller/ReminderModel.hpp"

#include "app/controller/BreakWindows.hpp"
#include "kit/BreakRoutines.hpp"
#include "platform/clock/Clock.hpp"
#include "platform/defaults/Defaults.hpp"

namespace vorelo {

void ReminderModel::record(const tamble::Stats::Event &event)
{
    changeStats([&](tamble::Stats &s) { s.record(event, clock_->now(), *calendar_); });
    saveStats();
    writeWidgetSnapshot(false);
}

tamble::Date ReminderModel::readClock()
{
    setNow(clock_->now());
    return now_;
}

void ReminderModel::refreshAfterChange()
{
    setNow(clock_->now());
    windows_->closePrompt();
    windows_->closeEyePanel();
    // A pause in any form ends the reminder still shown, as the panel above goes.
    if (isPaused())
        removeDelivered();
    writeWidgetSnapshot(true);
}

void ReminderModel::finishOnboarding()
{
    setOnboarded(true);
    standard_->set(onboardedKey, true);
}

void ReminderModel::startBreak()
{
    const auto last = standard_->string(lastRoutineKey);
    const std::string lastId = last ? last->toStdString() : std::string();
    const tamble::BreakRoutine &routine =
        tamble::BreakRoutines::next(last ? std::optional<std::string_view>(lastId) : std::nullopt);
    standard_->set(lastRoutineKey, QString::fromStdString(routine.id));
    removeDelivered();
    QPointer<ReminderModel> self(this);
    // The windows keep the completion exactly while the panel is up, however it goes away (its
    // own end, its close button, another window closing it): the token goes with the completion.
    auto running = std::make_shared<const bool>(true);
    guidedBreak_ = running;
    windows_->showBreak(routine, [self, running](bool completed, qint64 elapsed) {
        if (self)
            self->finishBreak(completed, elapsed);
    });
}

void ReminderModel::finishBreak(bool completed, qint64 elapsed)
{
    if (!completed && elapsed < guidedBreakMinimumSeconds)
        return;
    changeEngine([&](tamble::ReminderEngine &e) { e.tookBreak(readClock()); });
    record(tamble::Stats::Event::breakTaken(completed));
    removeDelivered(); // the break answered any reminder still shown
}

void ReminderModel::stoodUp()
{
    changeEngine([&](tamble::ReminderEngine &e) { e.stoodUp(readClock()); });
    record(tamble::Stats::Event::breakTaken(false));
    windows_->closeAll();
    removeDelivered();
}

void ReminderModel::satDown()
{
    changeEngine([&](tamble::ReminderEngine &e) { e.satDown(readClock()); });
    windows_->closeAll();
    removeDelivered();
}

void ReminderModel::snooze(qint64 minutes)
{
    changeEngine([&](tamble::ReminderEngine &e) { e.snooze(readClock(), minutes); });
    record(tamble::Stats::Event::skipped());
    windows_->closeAll();
    removeDelivered();
}

void ReminderModel::pause(std::optional<qint64> minutes)
{
    const tamble::Date current = clock_->now();
    std::optional<tamble::Date> until;
    if (minutes)
        until = current + double(*minutes) * 60;
    changeEngine([&](tamble::ReminderEngine &e) { e.pause(until, current); });
    standard_->set(pauseIndefiniteKey, !until.has_value());
    if (until)
        standard_->set(pauseUntilKey, *until);
    else
        standard_->remove(pauseUntilKey);
    refreshAfterChange();
}

void ReminderModel::pauseUntilTomorrowMorning()
{
    const tamble::Date current = clock_->now();
    const auto tomorrow = calendar_->addingDays(1, calendar_->startOfDay(current));
    if (!tomorrow)
        return; // no date to pause until: leave the schedule as it is
    const auto &s = engine_.settings;
    // A start hour that no day has (only possible in edited settings) falls back to six, as with
    // work hours off.
    const bool validStart = s.startHour >= 0 && s.startHour <= 23;
    const int hour = s.workHoursOnly && validStart ? int(s.startHour) : 6;
    const auto until = calendar_->dateAtHour(*tomorrow, hour);
    if (!until)
        return;
    changeEngine([&](tamble::ReminderEngine &e) { e.pause(*until, current); });
    standard_->set(pauseIndefiniteKey, false);
    standard_->set(pauseUntilKey, *until);
    refreshAfterChange();
}

void ReminderModel::resume()
{
    changeEngine([&](tamble::ReminderEngine &e) { e.resume(clock_->now()); });
    standard_->remove(pauseUntilKey);
    standard_->set(pauseIndefiniteKey, false);
    refreshAfterChange();
}

void ReminderModel::setFocusPaused(bool paused)
{
    // Not stored: the Focus filter sets it again after a restart while its Focus is on.
    changeEngine([&](tamble::ReminderEngine &e) { e.setFocusPaused(paused, clock_->now()); });
    refreshAfterChange();
}

void ReminderModel::finishEyeBreak(bool done)
{
    changeEngine([&](tamble::ReminderEngine &e) { e.eyeBreakDone(readClock()); });
    record(tamble::Stats::Event::eyeBreak(done));
}

} // namespace vorelo
