#include "app/intents/TimerSleeper.hpp"

#include <QTimer>

namespace vorelo {

TimerSleeper::TimerSleeper(QObject *parent) : QObject(parent) {}

TimerSleeper::~TimerSleeper()
{
    // Cancelled waits end their actions; take the list first so a completion cannot touch it.
    auto pending = std::move(pending_);
    pending_.clear();
    for (auto &[timer, done] : pending) {
        delete timer;
        done(false);
    }
}

void TimerSleeper::sleep(std::chrono::milliseconds duration, std::function<void(bool finished)> done)
{
    auto *timer = new QTimer(this);
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    pending_.emplace(timer, std::move(done));
    connect(timer, &QTimer::timeout, this, [this, timer] {
        auto node = pending_.extract(timer);
        timer->deleteLater();
        if (!node.empty())
            node.mapped()(true);
    });
    timer->start(duration);
}

} // namespace vorelo
