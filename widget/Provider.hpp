#pragma once
#include "kit/Calendar.hpp"
#include "kit/InfoDictionary.hpp"
#include "platform/clock/Clock.hpp"
#include "platform/defaults/Defaults.hpp"
#include "widget/Entry.hpp"
#include "widget/Timeline.hpp"
#include "widget/TimelineContext.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace vorelo {

// Reads the snapshot the application publishes and turns it into a one-entry timeline. Keeps
// nothing between calls: every call reads the group suite afresh.
class Provider {
public:
    // Opens the named suite for reading; null when it cannot be opened.
    using SuiteOpener = std::function<std::shared_ptr<const Defaults>(const QString &suiteName)>;

    // The record shown when no snapshot can be read.
    static tamble::WidgetSnapshot offRecord(tamble::Date now);

    Provider(const tamble::InfoDictionary &bundle, const tamble::Calendar &calendar, const Clock &clock,
             SuiteOpener openSuite);

    Entry placeholder(const TimelineContext &context) const;
    void getSnapshot(const TimelineContext &context, const std::function<void(Entry)> &completion) const;
    void getTimeline(const TimelineContext &context, const std::function<void(Timeline)> &completion) const;

private:
    std::optional<tamble::WidgetSnapshot> loadSnapshot(tamble::Date now) const;

    const tamble::InfoDictionary &bundle_;
    const tamble::Calendar &calendar_;
    const Clock &clock_;
    SuiteOpener openSuite_;
};

} // namespace vorelo
