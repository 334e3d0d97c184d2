#pragma once
#include "widget/WidgetFamily.hpp"

namespace vorelo {

// What the host tells the provider about the place it draws into.
struct TimelineContext {
    WidgetFamily family = WidgetFamily::systemSmall;
    // The widget gallery: show the sample, never the user's data.
    bool isPreview = false;
};

} // namespace vorelo
