/*
 * A test double that only counts reloadAllTimelines calls in reloads, starting at zero.
 */
#pragma once
#include "platform/widgetcenter/WidgetCenter.hpp"

namespace vorelo {

class CountingWidgetCenter final : public WidgetCenter {
public:
    void reloadAllTimelines() override { ++reloads; }
    int reloads = 0;
};

} // namespace vorelo
