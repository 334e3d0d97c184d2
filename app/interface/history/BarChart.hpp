#pragma once
#include "app/interface/history/ChartRow.hpp"

#include <QStringList>
#include <vector>

class QWidget;

namespace vorelo {

// The bar chart both history charts draw: "Breaks" and "Skipped" side by side per row, a legend
// at the bottom, 110 points high. labels[i] names row i on the x axis; an empty label shows none.
QWidget *makeBarChart(const std::vector<ChartRow> &rows, const QStringList &labels, QWidget *parent);

} // namespace vorelo
