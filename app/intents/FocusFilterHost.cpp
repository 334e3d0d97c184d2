/*
 * Runs TambleFocusFilter from the desktop's Do-Not-Disturb state and the stored filter value.
 * update reacts to each state signal but acts only when the state differs from on_. An outside
 * change of the stored value reruns the filter only while on_ is set. Each run's result is emitted
 * as filterRan, provided the host still exists.
 */
#include "app/intents/FocusFilterHost.hpp"

#include "app/controller/ReminderModel.hpp"
#include "app/intents/FocusFilterStore.hpp"
#include "app/intents/TimerSleeper.hpp"
#include "platform/defaults/file/FileDefaults.hpp"
#include "platform/focus/SystemDoNotDisturb.hpp"

#include <QPointer>

namespace vorelo {

FocusFilterHost::FocusFilterHost(QDBusConnection sessionBus, QObject *parent)
    : QObject(parent),
      ownSleeper_(std::make_unique<TimerSleeper>()),
      ownDnd_(makeSystemDoNotDisturb(std::move(sessionBus))),
      ownSuite_(focusfilterstore::openSuite())
{
    // Both constructors end up using the same raw pointers, so start and update never need to know
    // who owns the objects.
    dnd_ = ownDnd_.get();
    suite_ = ownSuite_.get();
    env_ = IntentEnvironment{&ReminderModel::shared, ownSleeper_.get()};
    start();
}

FocusFilterHost::FocusFilterHost(DoNotDisturb &dnd, Defaults &suite, IntentEnvironment env, QObject *parent)
    : QObject(parent), dnd_(&dnd), suite_(&suite), env_(std::move(env))
{
    start();
}

FocusFilterHost::~FocusFilterHost()
{
    // Runs still waiting end before the objects they report to go.
    ownSleeper_.reset();
}

void FocusFilterHost::start()
{
    connect(dnd_, &DoNotDisturb::stateChanged, this, &FocusFilterHost::update);
    connect(suite_, &Defaults::changedExternally, this, [this] {
        if (on_)
            run(focusfilterstore::load(*suite_).pauseReminders);
    });
    update();
}

void FocusFilterHost::update()
{
    // An unknown state (no source, or a source that went away) counts as off.
    const bool on = dnd_->state().value_or(false);
    if (on == on_)
        return;
    on_ = on;
    // Turning on applies the stored pauseReminders; turning off always runs with false, lifting
    // any pause the filter made.
    run(on && focusfilterstore::load(*suite_).pauseReminders);
}

void FocusFilterHost::run(bool pauseReminders)
{
    // A run that ends after this host is deleted finds the guard null and emits nothing.
    QPointer<FocusFilterHost> self(this);
    TambleFocusFilter{pauseReminders}.perform(env_, [self](IntentResult result) {
        if (self)
            emit self->filterRan(result);
    });
}

} // namespace vorelo
