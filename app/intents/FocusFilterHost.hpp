#pragma once
#include "app/intents/ModelWait.hpp"

#include <QDBusConnection>
#include <QObject>
#include <memory>

namespace vorelo {

class Defaults;
class DoNotDisturb;
class TimerSleeper;

// Runs the Focus filter from the desktop's Do-Not-Disturb: when it turns on, with the stored
// pauseReminders; when it turns off, with false. A change of the stored value while it is on runs
// the filter again. Without any Do-Not-Disturb source the filter never runs.
class FocusFilterHost final : public QObject {
    Q_OBJECT
public:
    // The desktop's Do-Not-Disturb on sessionBus, the parameter in its own file, the controller
    // through ReminderModel::shared().
    explicit FocusFilterHost(QDBusConnection sessionBus, QObject *parent = nullptr);
    // dnd, suite and env.sleeper must outlive this object.
    FocusFilterHost(DoNotDisturb &dnd, Defaults &suite, IntentEnvironment env, QObject *parent = nullptr);
    ~FocusFilterHost() override;

signals:
    // A run of the filter ended.
    void filterRan(const IntentResult &result);

private:
    void start();
    void update();
    void run(bool pauseReminders);

    std::unique_ptr<TimerSleeper> ownSleeper_;
    std::unique_ptr<DoNotDisturb> ownDnd_;
    std::unique_ptr<Defaults> ownSuite_;
    DoNotDisturb *dnd_ = nullptr;
    Defaults *suite_ = nullptr;
    IntentEnvironment env_;
    bool on_ = false;
};

} // namespace vorelo
