#include "app/controller/IdleSampler.hpp"

#include "platform/idle/IdleTime.hpp"

namespace vorelo {

IdleSampler::IdleSampler(IdleTime &source) : source_(source) {}

IdleSampler::~IdleSampler() = default;

double IdleSampler::secondsAt(tamble::Date now, double threshold)
{
    // Every reading is at least 0: nothing to ask.
    if (!(threshold > 0))
        return 0;
    // A clock set back says nothing about the time passed since the reading.
    const bool clockBack = now < last_;
    last_ = now;
    if (!at_ || clockBack || *input_)
        return read(now, threshold);
    const double most = seconds_ + slack_ + (now - *at_);
    if (watching_ ? now - *at_ < watchedReadSeconds : most < threshold)
        return most;
    return read(now, threshold);
}

double IdleSampler::read(tamble::Date now, double threshold)
{
    const double seconds = source_.secondsSinceLastInput();
    // The spell the watch waits on goes on (the reading grew with the clock, give or take the
    // sources' millisecond counts, and nothing was announced): the watch stands, asking again costs.
    const bool goesOn = watching_ && !*input_ && at_ && seconds >= seconds_ + (now - *at_) - 1;
    seconds_ = seconds;
    slack_ = source_.readingSlack();
    at_ = now;
    if (goesOn && seconds_ >= threshold)
        return seconds_;
    *input_ = false;
    watching_ = false;
    if (seconds_ >= threshold) {
        std::weak_ptr<bool> flag = input_;
        watching_ = source_.watchForInput(seconds_, [flag] {
            if (auto f = flag.lock())
                *f = true;
        });
    }
    return seconds_;
}

} // namespace vorelo
