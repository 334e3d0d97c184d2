#pragma once
// moc cannot parse the standard library headers that the kit's dates pull in.
#ifndef Q_MOC_RUN
#include "app/interface/history/ChartRow.hpp"
#endif

#include <QStringList>
#include <QWidget>
#include <vector>

namespace vorelo {

class BarCanvas;

// The bar chart both history charts draw: "Breaks" and "Skipped" side by side per row, a legend
// at the bottom, 110 points high in all. labels[i] names row i on the x axis; an empty label shows
// none. Every colour comes from the palette and follows it when the theme changes.
class BarChart : public QWidget {
    Q_OBJECT
public:
    static constexpr int chartHeight = 110;

    BarChart(const std::vector<ChartRow> &rows, const QStringList &labels, QWidget *parent = nullptr);

    // The view that draws the bars.
    QWidget *view() const { return view_; }
    // The axis labels as drawn, after any shortening to fit.
    QStringList drawnAxisLabels() const;

private:
    void applyPalette();

    const BarCanvas &canvas_;
    QWidget *view_ = nullptr;
};

} // namespace vorelo
