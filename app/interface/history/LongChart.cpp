/*
 * Turns day entries into chart rows and axis labels, then hands both to a BarChart. rows keeps one
 * row per day. When weekly, it instead sums breaks and skipped per start of week, in date order,
 * with saturating adds. axisDates picks at most three rows to date, and the constructor gives
 * every other row an empty label, so labels stay index-aligned with rows.
 */
#include "app/interface/history/LongChart.hpp"

#include "app/interface/history/BarChart.hpp"
#include "kit/Saturating.hpp"
#include "platform/formats/LocaleFormats.hpp"
#include "platform/texts/Texts.hpp"

#include <QVBoxLayout>
#include <algorithm>
#include <map>

namespace vorelo {

std::vector<ChartRow> LongChart::rows(const std::vector<tamble::Stats::DayEntry> &days, bool weekly,
                                      const tamble::Calendar &calendar)
{
    std::vector<ChartRow> out;
    if (!weekly) {
        for (const auto &[date, day] : days)
            out.push_back({date, day.breaks, day.skipped});
        return out;
    }
    std::map<tamble::Date, ChartRow> weeks;
    for (const auto &[date, day] : days) {
        // A date the calendar cannot place in a week keys the row on itself.
        const tamble::Date key = calendar.startOfWeek(date).value_or(date);
        // try_emplace adds a zeroed row only for a week not seen yet; later days add into the same
        // row.
        ChartRow &row = weeks.try_emplace(key, ChartRow{key, 0, 0}).first->second;
        // Saturating adds stop at the type's maximum instead of wrapping.
        row.breaks = tamble::saturatingAdd(row.breaks, day.breaks);
        row.skipped = tamble::saturatingAdd(row.skipped, day.skipped);
    }
    // std::map yields the weeks in ascending date order.
    for (const auto &[key, row] : weeks)
        out.push_back(row);
    return out;
}

std::vector<tamble::Date> LongChart::axisDates(const std::vector<ChartRow> &rows)
{
    std::vector<tamble::Date> out;
    const size_t n = rows.size();
    if (n <= 3) {
        for (const ChartRow &row : rows)
            out.push_back(row.date);
        return out;
    }
    // Example: 30 rows date positions 0, 10 and 20; 13 weekly rows date 0, 4 and 8.
    for (size_t position : {size_t(0), n / 3, 2 * n / 3})
        out.push_back(rows[position].date);
    return out;
}

QString LongChart::accessibleLabel(bool weekly)
{
    return weekly ? text("Breaks per week, last 90 days") : text("Breaks per day, last 30 days");
}

LongChart::LongChart(const std::vector<tamble::Stats::DayEntry> &days, bool weekly, const tamble::Calendar &calendar,
                     const LocaleFormats &formats, QWidget *parent)
    : QWidget(parent), rows_(rows(days, weekly, calendar))
{
    const std::vector<tamble::Date> marked = axisDates(rows_);
    for (const ChartRow &row : rows_) {
        const bool labelled = std::find(marked.begin(), marked.end(), row.date) != marked.end();
        // Empty strings keep labels_ one-to-one with rows_.
        labels_ << (labelled ? formats.dateText(row.date, "MMMd") : QString());
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    QWidget *chart = new BarChart(rows_, labels_, this);
    chart->setAccessibleName(accessibleLabel(weekly));
    layout->addWidget(chart);
    setAccessibleName(accessibleLabel(weekly));
}

} // namespace vorelo
