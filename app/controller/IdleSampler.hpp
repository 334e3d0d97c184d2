#pragma once
#include "kit/Date.hpp"

#include <memory>
#include <optional>

namespace vorelo {

class IdleTime;

// Reads the idle time only when the reading can matter. The engine compares it with one threshold,
// and idle time grows by at most a second a second (input only lowers it): after a reading of i
// seconds, nothing can reach a threshold T before T - i seconds have passed. Once the user is idle
// past the threshold, a source that announces the next input is read only once a minute until it
// does (a notice that is lost on the way costs at most that minute); any other is read every time,
// so that a return is seen on the next tick.
class IdleSampler {
public:
    // While a source watches for input, it is still read after this many seconds.
    static constexpr double watchedReadSeconds = 60;

    explicit IdleSampler(IdleTime &source);
    ~IdleSampler();
    IdleSampler(const IdleSampler &) = delete;
    IdleSampler &operator=(const IdleSampler &) = delete;

    // The idle seconds at `now`, on the same side of `threshold` as a reading now would be: the
    // reading itself when it is due, otherwise the most the idle time can be (exactly the idle
    // time while a watched idle spell lasts).
    double secondsAt(tamble::Date now, double threshold);

private:
    double read(tamble::Date now, double threshold);

    IdleTime &source_;
    std::optional<tamble::Date> at_;
    double seconds_ = 0;
    double slack_ = 0;
    tamble::Date last_;
    bool watching_ = false;
    // Shared with the source's callback, which may come after this sampler is gone.
    std::shared_ptr<bool> input_ = std::make_shared<bool>(false);
};

} // namespace vorelo
