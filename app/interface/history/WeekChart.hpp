#pragma once
#include "kit/Stats.hpp"

#include <QWidget>

namespace vorelo {

class LocaleFormats;

// Breaks and skipped reminders of the last seven days, one narrow weekday under each pair.
class WeekChart : public QWidget {
public:
    WeekChart(std::vector<tamble::Stats::DayEntry> week, const LocaleFormats &formats, QWidget *parent = nullptr);

    const std::vector<tamble::Stats::DayEntry> &week() const { return week_; }
    const QStringList &axisLabels() const { return labels_; }
    // What assistive technologies read for the chart.
    static QString accessibleLabel();

private:
    std::vector<tamble::Stats::DayEntry> week_;
    QStringList labels_;
};

} // namespace vorelo
