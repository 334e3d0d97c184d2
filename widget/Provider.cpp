/*
 * Reads the application's published widget snapshot from a shared defaults suite and builds widget
 * entries from it. loadSnapshot finds the app group from the bundle, opens its suite through the
 * injected opener and parses the JSON stored under the snapshot key. It also zeroes the day
 * counters when the record is from another day. getSnapshot falls back to the sample record and
 * getTimeline to offRecord. getTimeline also sets the reload time: the earliest future candidate
 * plus the delay, at most 30 minutes ahead.
 */
#include "widget/Provider.hpp"

#include <array>
#include <string_view>

namespace vorelo {

namespace {

// The latest a timeline is kept, and how long after a moment its reload comes.
constexpr double reloadCap = 1800;
constexpr double reloadDelay = 5;
// Five seconds into the next day on a 24-hour day, so the reload lands 10 s after midnight.
constexpr double dayTurn = 86405;

} // namespace

tamble::WidgetSnapshot Provider::offRecord(tamble::Date now)
{
    tamble::WidgetSnapshot off;
    off.updated = now;
    off.status = tamble::WidgetSnapshot::Status::off;
    off.breaks = 0;
    off.goal = 8;
    off.streak = 0;
    off.eyeBreaks = 0;
    off.nextLabel = "Next break";
    return off;
}

Provider::Provider(const tamble::InfoDictionary &bundle, const tamble::Calendar &calendar, const Clock &clock,
                   SuiteOpener openSuite)
    : bundle_(bundle), calendar_(calendar), clock_(clock), openSuite_(std::move(openSuite))
{
}

std::optional<tamble::WidgetSnapshot> Provider::loadSnapshot(tamble::Date now) const
{
    const auto group = tamble::WidgetSnapshot::appGroup(bundle_);
    if (!group)
        return std::nullopt;
    // A missing opener is treated like a suite that cannot be opened.
    const auto suite = openSuite_ ? openSuite_(QString::fromStdString(*group)) : nullptr;
    if (!suite)
        return std::nullopt;
    // The key is a string_view, so it is converted with its explicit length.
    const auto data = suite->data(QString::fromUtf8(tamble::WidgetSnapshot::key.data(),
                                                    qsizetype(tamble::WidgetSnapshot::key.size())));
    if (!data)
        return std::nullopt;
    auto snap = tamble::WidgetSnapshot::fromJson(std::string_view(data->constData(), size_t(data->size())));
    if (!snap)
        return std::nullopt;
    // Yesterday's counters are not today's; everything else stays as the application wrote it.
    if (!calendar_.isSameDay(snap->updated, now)) {
        snap->breaks = 0;
        snap->eyeBreaks = 0;
    }
    return snap;
}

Entry Provider::placeholder(const TimelineContext &) const
{
    // Never reads the suite; it always shows the sample record.
    return Entry{clock_.now(), tamble::WidgetSnapshot::sample()};
}

void Provider::getSnapshot(const TimelineContext &context, const std::function<void(Entry)> &completion) const
{
    const tamble::Date now = clock_.now();
    std::optional<tamble::WidgetSnapshot> snap;
    // Previews skip the suite and always show the sample.
    if (!context.isPreview)
        snap = loadSnapshot(now);
    completion(Entry{now, snap ? *snap : tamble::WidgetSnapshot::sample()});
}

void Provider::getTimeline(const TimelineContext &, const std::function<void(Timeline)> &completion) const
{
    const tamble::Date now = clock_.now();
    // value_or builds the off record even when a snapshot was read.
    const tamble::WidgetSnapshot snap = loadSnapshot(now).value_or(offRecord(now));

    // Example: now 1000, next break 1100, no pause, day turn far off gives a reload at 1105; a
    // next break at 3000 loses to the cap, 2800.
    tamble::Date refresh = now + reloadCap;
    const std::array<std::optional<tamble::Date>, 3> candidates{
        snap.nextBreak, snap.pausedUntil, calendar_.startOfDay(now) + dayTurn};
    for (const auto &candidate : candidates) {
        // Candidates at or before now are skipped, so a stale due time does not trigger an
        // immediate reload.
        if (!candidate || *candidate <= now)
            continue;
        if (*candidate + reloadDelay < refresh)
            refresh = *candidate + reloadDelay;
    }
    completion(Timeline{Entry{now, snap}, refresh});
}

} // namespace vorelo
