/*
 * Implements TimerSource with one QTimer per handle, set to precise timing and started at once.
 * Destroying the returned handle destroys its QTimer and so stops it. repeating and once differ
 * only in single-shot mode.
 */
#include "app/controller/QtTimerSource.hpp"

#include <QTimer>

namespace vorelo {

namespace {

class QtTimerHandle final : public TimerHandle {
public:
    QtTimerHandle(std::chrono::milliseconds interval, bool singleShot, std::function<void()> fire)
    {
        // Precise timing, rather than Qt's default coarse timing, which may shift each timeout by
        // a few percent of the interval.
        timer.setTimerType(Qt::PreciseTimer);
        timer.setSingleShot(singleShot);
        timer.setInterval(interval);
        // A copy keeps the callable alive even if firing destroys this handle.
        QObject::connect(&timer, &QTimer::timeout, [fire = std::move(fire)] {
            auto keep = fire;
            keep();
        });
        timer.start();
    }

private:
    QTimer timer;
};

} // namespace

std::unique_ptr<TimerHandle> QtTimerSource::repeating(std::chrono::milliseconds interval, std::function<void()> fire)
{
    return std::make_unique<QtTimerHandle>(interval, false, std::move(fire));
}

std::unique_ptr<TimerHandle> QtTimerSource::once(std::chrono::milliseconds interval, std::function<void()> fire)
{
    return std::make_unique<QtTimerHandle>(interval, true, std::move(fire));
}

} // namespace vorelo
