/*
 * Gives the one widget its name and description, and builds a fresh TodayWidgetView for an entry,
 * owned by the parent when one is given.
 */
#include "widget/TodayWidget.hpp"

#include "platform/texts/Texts.hpp"
#include "widget/TodayWidgetView.hpp"

namespace vorelo {

QString TodayWidget::displayName()
{
    return text("Vorelo Today");
}

QString TodayWidget::description()
{
    return text("Today's breaks, your streak and the time to your next break.");
}

TodayWidgetView *TodayWidget::content(const Entry &entry, WidgetFamily family, const Clock &clock, QWidget *parent)
{
    return new TodayWidgetView(family, entry, clock, parent);
}

} // namespace vorelo
