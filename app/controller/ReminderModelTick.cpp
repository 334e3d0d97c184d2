// The one-second tick and the delivery of reminders.
#include "app/controller/ReminderModel.hpp"

#include "app/controller/BreakWindows.hpp"
#include "app/controller/BusyDetector.hpp"
#include "app/controller/IdleSampler.hpp"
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
    const tamble::ReminderEngine::Tick answer = engine_.tick(current, idle, busy, *calendar_);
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
        break;
    case Kind::idleBreak:
        record(tamble::Stats::Event::breakTaken(false));
        windows_->closeOverlays();
        windows_->closePrompt();
        windows_->closeEyePanel();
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

void ReminderModel::promptStand(bool fullScreen)
{
    const QString body = standBody(engine_.settings);
    QPointer<ReminderModel> self(this);
    auto startBreakAction = [self] {
        if (self)
            self->startBreak();
    };
    auto stoodUpAction = [self] {
        if (self)
            self->stoodUp();
    };
    auto snoozeAction = [self] {
        if (self)
            self->snooze(snoozeMinutes);
    };
    if (fullScreen) {
        windows_->showOverlays(body, startBreakAction, stoodUpAction, snoozeAction);
    } else if (notificationsAllowed_) {
        postNotification(false, engine_.settings.deskMode ? text("Time to stand 🧍") : text("Time to stand up 🧍"), body);
    } else {
        windows_->showPrompt(text("Time to stand up"), body,
                             {{text("1-min break"), startBreakAction},
                              {text("I stood up"), stoodUpAction},
                              {text("Snooze"), snoozeAction}});
    }
}

void ReminderModel::promptSit()
{
    const QString body = sitBody(engine_.settings);
    if (notificationsAllowed_) {
        postNotification(true, text("Time to sit 🪑"), body);
        return;
    }
    QPointer<ReminderModel> self(this);
    windows_->showPrompt(text("Time to sit"), body,
                         {{text("I'm sitting"),
                           [self] {
                               if (self)
                                   self->satDown();
                           }},
                          {text("Snooze"), [self] {
                               if (self)
                                   self->snooze(snoozeMinutes);
                           }}});
}

void ReminderModel::postNotification(bool sit, const QString &title, const QString &body)
{
    // One reminder at a time: the new one replaces whatever is still shown.
    removeDelivered();
    NotificationRequest request;
    request.identifier = QStringLiteral("tamble");
    request.title = title;
    request.body = body;
    request.categoryIdentifier = QString::fromLatin1(sit ? "sit" : "stand");
    request.defaultSound = true;
    services_.notificationCenter->add(request);
}

} // namespace vorelo
