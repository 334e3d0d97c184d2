#include "app/interface/history/WeekChart.hpp"

#include "app/interface/history/BarChart.hpp"
#include "platform/formats/LocaleFormats.hpp"

#include <QVBoxLayout>

namespace vorelo {

WeekChart::WeekChart(std::vector<tamble::Stats::DayEntry> week, const LocaleFormats &formats, QWidget *parent)
    : QWidget(parent), week_(std::move(week))
{
    std::vector<ChartRow> rows;
    for (const auto &[date, day] : week_) {
        rows.push_back({date, day.breaks, day.skipped});
        labels_ << formats.dateText(date, "EEEEE");
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    layout->addWidget(new BarChart(rows, labels_, this));
}

} // namespace vorelo
