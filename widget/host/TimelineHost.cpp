/*
 * Drives reloads with one single-shot precise timer. Each timeline that arrives sets the next wait
 * and restarts the timer, and the timer's timeout calls reload again. A preview asks for the
 * snapshot only and starts no timer.
 */
#include "widget/host/TimelineHost.hpp"

#include <algorithm>
#include <cmath>

namespace vorelo {

TimelineHost::TimelineHost(const Provider &provider, TimelineContext context, const Clock &clock, QObject *parent)
    : QObject(parent), provider_(provider), context_(context), clock_(clock)
{
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &TimelineHost::reload);
}

void TimelineHost::reload()
{
    if (context_.isPreview) {
        // No timer is started here, so a preview never reloads by itself.
        provider_.getSnapshot(context_, [this](Entry entry) { emit entryReady(entry); });
        return;
    }
    provider_.getTimeline(context_, [this](Timeline timeline) {
        nextReload_ = timeline.reloadAfter;
        // The moment is at most half an hour ahead; one already passed reloads at once.
        const double wait = std::clamp(timeline.reloadAfter - clock_.now(), 0.0, 3600.0);
        timer_.start(int(std::ceil(wait * 1000)));
        emit entryReady(timeline.entry);
    });
}

} // namespace vorelo
