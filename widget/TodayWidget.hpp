#pragma once
#include "platform/clock/Clock.hpp"
#include "widget/Entry.hpp"
#include "widget/WidgetFamily.hpp"

#include <QString>
#include <array>

class QWidget;

namespace vorelo {

class TodayWidgetView;

// The one widget of the bundle: its identity, the families it comes in and the view of an entry.
struct TodayWidget {
    static constexpr const char *kind = "TambleToday";
    static constexpr std::array<WidgetFamily, 2> supportedFamilies{WidgetFamily::systemSmall,
                                                                   WidgetFamily::systemMedium};
    static QString displayName();
    static QString description();

    static TodayWidgetView *content(const Entry &entry, WidgetFamily family, const Clock &clock,
                                    QWidget *parent = nullptr);
};

} // namespace vorelo
