#pragma once
#include "app/interface/history/ChartRow.hpp"
#include "kit/Calendar.hpp"
#include "kit/Stats.hpp"

#include <QWidget>
#include <vector>

namespace vorelo {

class LocaleFormats;

// Breaks and skipped reminders over 30 days (a pair a day) or 90 days (a pair a week), with three
// dates on the axis.
class LongChart : public QWidget {
public:
    LongChart(const std::vector<tamble::Stats::DayEntry> &days, bool weekly, const tamble::Calendar &calendar,
              const LocaleFormats &formats, QWidget *parent = nullptr);

    // Per day, or summed per week of year (a week cut by the range counts only its days inside it).
    static std::vector<ChartRow> rows(const std::vector<tamble::Stats::DayEntry> &days, bool weekly,
                                      const tamble::Calendar &calendar);
    // All dates for three rows or fewer, else those at 0, n/3 and 2n/3.
    static std::vector<tamble::Date> axisDates(const std::vector<ChartRow> &rows);
    static QString accessibleLabel(bool weekly);

    const std::vector<ChartRow> &chartRows() const { return rows_; }
    const QStringList &axisLabels() const { return labels_; }

private:
    std::vector<ChartRow> rows_;
    QStringList labels_;
};

} // namespace vorelo
