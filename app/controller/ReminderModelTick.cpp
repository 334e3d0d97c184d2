// The one-second tick and the delivery of reminders.
#include "app/controller/ReminderModel.hpp"

#include "app/controller/BreakWindows.hpp"
#include "app/controller/BusyDetector.hpp"
#include "app/controller/IdleSampler.hpp"
#include "app/controller/NotificationHandler.hpp"
#include "platform/clock/Clock.hpp"
#include "platform/texts/Texts.hpp"

namespace vorelo {

namespace {

QString standBody(const tamble::ReminderSettings &s)
{
    if (s.deskMode)
        return pluralText("You've been sitting for %lld minutes. Time to stand for %lld.", s.sitMinutes,
                          {qint64(s.sitMinutes), qint64(s.standMinutes)});
    return pluralText("You've been sitting for %lld minutes. Stand, stretch, walk for a minute.", s.intervalMinutes,
                      {qint64(s.intervalMinutes)});
}

QString sitBody(const tamble::ReminderSettings &s)
{
    return pluralText("You've been standing for %lld minutes. Time to sit for a while.", s.standMinutes,
                      {qint64(s.standMinutes)});
}

} // namespace

void ReminderModel::tick()
{
    setNow(clock_->now());
    const tamble::Date current = now_;
    // Views and the snapshot hear of the engine only when the tick changed more than its clock.
    const tamble::ReminderEngine before = engine_;

    bool busy = false;
    if (engine_.isDue(current)) {
        // Asked only while something is due: the probes are not free.
        setHoldReason(busy_->busyReason(engine_.settings, current));
        busy = holdReason_.has_value();
    } else if (!engine_.isHeld) {
        setHoldReason(std::nullopt);
    }

    const double idle = idle_->secondsAt(current, engine_.idleBreakSeconds());
    // A guided break is what a reminder asks for: one that comes due meanwhile waits for its end.
    const tamble::ReminderEngine::Tick answer = engine_.tick(current, idle, busy, *calendar_, guidedBreakRuns());
    if (!engine_.sameStateAs(before))
        engineWasChanged();
    handle(answer);

    const double standing = engine_.drainStandingSeconds();
    if (standing > 0)
        changeStats([&](tamble::Stats &s) { s.record(tamble::Stats::Event::standing(standing), current, *calendar_); },
                    false);

    if (++unsavedTicks_ >= ticksPerSave)
        saveStats();
    writeWidgetSnapshot(false);
}

void ReminderModel::handle(const tamble::ReminderEngine::Tick &answer)
{
    using Kind = tamble::ReminderEngine::Tick::Kind;
    switch (answer.kind) {
    case Kind::prompt:
        setHoldReason(std::nullopt);
        if (answer.previousIgnored)
            record(tamble::Stats::Event::skipped());
        if (answer.prompt.kind == tamble::ReminderEngine::Prompt::Kind::sit) {
            promptSit();
        } else {
            record(tamble::Stats::Event::reminder());
            promptStand(answer.prompt.fullScreen);
        }
        trialShown_ = false;
        break;
    case Kind::idleBreak:
        record(tamble::Stats::Event::breakTaken(false));
        windows_->closeOverlays();
        windows_->closePrompt();
        windows_->closeEyePanel();
        removeDelivered(); // the break answered the reminder still shown
        break;
    case Kind::eyePrompt: {
        QPointer<ReminderModel> self(this);
        windows_->showEyeBreak(eyeBreakSeconds, [self](bool done) {
            if (self)
                self->finishEyeBreak(done);
        });
        break;
    }
    case Kind::nothing:
    case Kind::held:
        break;
    }
}

std::function<void()> ReminderModel::whileAlive(void (ReminderModel::*operation)())
{
    QPointer<ReminderModel> self(this);
    return [self, operation] {
        if (self)
            (self.data()->*operation)();
    };
}

void ReminderModel::snoozeTenMinutes()
{
    snooze(snoozeMinutes);
}

void ReminderModel::promptStand(bool fullScreen)
{
    const QString body = standBody(engine_.settings);
    if (fullScreen) {
        windows_->showOverlays(body, whileAlive(&ReminderModel::startBreak), whileAlive(&ReminderModel::stoodUp),
                               whileAlive(&ReminderModel::snoozeTenMinutes));
    } else if (notificationsAllowed_) {
        postNotification(false, engine_.settings.deskMode ? text("Time to stand 🧍") : text("Time to stand up 🧍"), body);
        // The test reminder comes this way without the tick, which clears this after a counted one.
        trialShown_ = true;
    } else {
        showStandPanel(body);
    }
}

void ReminderModel::promptSit()
{
    const QString body = sitBody(engine_.settings);
    if (notificationsAllowed_)
        postNotification(true, text("Time to sit 🪑"), body);
    else
        showSitPanel(body);
}

void ReminderModel::showStandPanel(const QString &body)
{
    windows_->showPrompt(text("Time to stand up"), body,
                         {{text("1-min break"), whileAlive(&ReminderModel::startBreak)},
                          {text("I stood up"), whileAlive(&ReminderModel::stoodUp)},
                          {text("Snooze"), whileAlive(&ReminderModel::snoozeTenMinutes)}});
}

void ReminderModel::showSitPanel(const QString &body)
{
    windows_->showPrompt(text("Time to sit"), body,
                         {{text("I'm sitting"), whileAlive(&ReminderModel::satDown)},
                          {text("Snooze"), whileAlive(&ReminderModel::snoozeTenMinutes)}});
}

void ReminderModel::postNotification(bool sit, const QString &title, const QString &body)
{
    // One reminder at a time: the new one replaces whatever is still shown.
    removeDelivered();
    NotificationRequest request;
    request.identifier = QLatin1String(reminderIdentifier);
    request.title = title;
    request.body = body;
    request.categoryIdentifier = QString::fromLatin1(sit ? "sit" : "stand");
    request.defaultSound = true;
    services_.notificationCenter->add(request);
}

bool ReminderModel::stillAwaited(const NotificationRequest &request) const
{
    // Read now: the request may have been posted long ago, before a pause, a break or a change.
    const tamble::ReminderEngine &e = engine_;
    if (!e.settings.enabled || e.away() || e.isPaused(clock_->now()) || !e.nextDue || guidedBreakRuns())
        return false;
    if (request.categoryIdentifier == QLatin1String(NotificationHandler::sitCategory))
        return e.settings.deskMode && e.phase == tamble::ReminderEngine::Phase::standing;
    if (trialShown_)
        return true;
    // Answered (stood up, a break, a restart) or snoozed: nothing of it is awaited any more.
    return e.phase == tamble::ReminderEngine::Phase::sitting && e.unansweredPrompts >= 1 && !e.snoozedLast();
}

void ReminderModel::deliverAnotherWay(const NotificationRequest &request)
{
    // A reminder no longer due (paused, answered, a break since) is not brought back.
    if (request.identifier != QLatin1String(reminderIdentifier)) {
        windows_->showPrompt(request.title, request.body, {{text("OK"), [] {}}}); // the panel closes itself
    } else if (stillAwaited(request)) {
        if (request.categoryIdentifier == QLatin1String(NotificationHandler::sitCategory))
            showSitPanel(request.body);
        else
            showStandPanel(request.body);
    }
    // The route may be gone for good (a server that stopped answering): the next one is chosen anew.
    refreshNotificationStatus();
}

} // namespace vorelo
