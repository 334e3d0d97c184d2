/*
 * Builds a BarChart with one row per day of the given week, each labelled with its narrow weekday.
 * It names both this widget and the inner chart for assistive technologies.
 */
#include "app/interface/history/WeekChart.hpp"

#include "app/interface/history/BarChart.hpp"
#include "platform/formats/LocaleFormats.hpp"
#include "platform/texts/Texts.hpp"

#include <QVBoxLayout>

namespace vorelo {

WeekChart::WeekChart(std::vector<tamble::Stats::DayEntry> week, const LocaleFormats &formats, QWidget *parent)
    : QWidget(parent), week_(std::move(week))
{
    std::vector<ChartRow> rows;
    for (const auto &[date, day] : week_) {
        rows.push_back({date, day.breaks, day.skipped});
        // One label per row, in the same order, so index i labels day i.
        labels_ << formats.dateText(date, "EEEEE");
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    auto *chart = new BarChart(rows, labels_, this);
    layout->addWidget(chart);
    // Named like the longer ranges' charts, and on both levels as they are.
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(chart)})
        w->setAccessibleName(accessibleLabel());
}

QString WeekChart::accessibleLabel()
{
    return text("Breaks per day, last 7 days");
}

} // namespace vorelo
