#pragma once
#include "app/intents/Sleeper.hpp"

#include <QObject>
#include <map>

class QTimer;

namespace vorelo {

// Sleeps on precise monotonic single-shot timers. Destroying it cancels every pending sleep.
class TimerSleeper final : public QObject, public Sleeper {
public:
    explicit TimerSleeper(QObject *parent = nullptr);
    ~TimerSleeper() override;

    void sleep(std::chrono::milliseconds duration, std::function<void(bool finished)> done) override;

private:
    std::map<QTimer *, std::function<void(bool)>> pending_;
};

} // namespace vorelo
