#pragma once

namespace vorelo {

// Tells the widget process that the published snapshot changed.
class WidgetCenter {
public:
    virtual ~WidgetCenter() = default;
    virtual void reloadAllTimelines() = 0;
};

} // namespace vorelo
