// The bars with Qt Charts: what the module "charts" serves.
#include "app/interface/history/BarCanvas.hpp"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGraphicsTextItem>
#include <QValueAxis>

namespace vorelo {

namespace {

// The Qt Charts form of BarCanvas. make builds a QChartView; setColours recolours such a view
// later; drawnLabels reads its painted text back. For a widget that is not a QChartView,
// setColours does nothing and drawnLabels returns an empty list.
class QtBarCanvas final : public BarCanvas {
public:
    QWidget *make(const Bars &bars, QWidget *parent) const override
    {
        // Breaks are appended first and skipped second; setColours colours the sets by this order.
        auto *breaks = new QBarSet(bars.breaksName);
        auto *skipped = new QBarSet(bars.skippedName);
        for (const double count : bars.breaks)
            *breaks << count;
        for (const double count : bars.skipped)
            *skipped << count;
        auto *series = new QBarSeries;
        series->append(breaks);
        series->append(skipped);

        auto *chart = new QChart;
        chart->addSeries(series);
        chart->setBackgroundVisible(false);
        chart->setMargins(QMargins(0, 0, 0, 0));
        chart->layout()->setContentsMargins(0, 0, 0, 0);
        // The chart's own legend at the bottom squeezes the count axis until its numbers read "...":
        // the caller draws the legend below the chart instead.
        chart->legend()->hide();

        // Category labels must be unique ("T" comes twice a week); an invisible suffix keeps them apart.
        const qsizetype rows = qsizetype(bars.breaks.size());
        auto *x = new QCategoryAxis;
        x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        // Each bar group sits on a whole value, and the half-unit padding gives the first and last
        // room. Example: 7 rows span -0.5 to 6.5.
        x->setRange(-0.5, double(rows) - 0.5);
        x->setGridLineVisible(false);
        x->setLineVisible(false);
        x->setLabelsFont(bars.font);
        QStringList used;
        // Empty labels get no tick, so only marked rows are dated. Labels beyond the bar count are
        // ignored.
        for (qsizetype i = 0; i < bars.labels.size() && i < rows; ++i) {
            if (bars.labels[i].isEmpty())
                continue;
            QString label = bars.labels[i];
            // Example: the second "T" gets one zero-width space, and a third would get two.
            while (used.contains(label))
                label += QChar(0x200B);
            used << label;
            x->append(label, double(i));
        }

        auto *y = new QValueAxis;
        // The caller supplies top and step. Ticks start at 0 and repeat every step.
        y->setRange(0, bars.top);
        y->setTickType(QValueAxis::TicksDynamic);
        y->setTickAnchor(0);
        y->setTickInterval(bars.step);
        // Counts print as whole numbers.
        y->setLabelFormat(QStringLiteral("%d"));
        y->setLabelsFont(bars.font);
        y->setLineVisible(false);
        chart->addAxis(x, Qt::AlignBottom);
        chart->addAxis(y, Qt::AlignLeft);
        series->attachAxis(x);
        series->attachAxis(y);

        // The view takes ownership of the chart, which owns the series, sets and axes built above.
        auto *view = new QChartView(chart, parent);
        view->setRenderHint(QPainter::Antialiasing);
        view->setFrameShape(QFrame::NoFrame);
        // A picture with nothing to operate: read by the chart's name, never a Tab stop.
        view->setFocusPolicy(Qt::NoFocus);
        view->viewport()->setFocusPolicy(Qt::NoFocus);
        // Allows the view to shrink to the panel's width rather than keep the chart's preferred
        // width.
        view->setMinimumWidth(0);
        // Drawn on the panel's own background.
        view->viewport()->setAutoFillBackground(false);
        view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        return view;
    }

    void setColours(QWidget *view, const Colours &colours) const override
    {
        QChart *chart = chartOf(view);
        if (!chart)
            return;
        for (QAbstractSeries *series : chart->series()) {
            if (auto *bars = qobject_cast<QBarSeries *>(series)) {
                const QList<QBarSet *> sets = bars->barSets();
                for (qsizetype i = 0; i < sets.size(); ++i) {
                    // Set 0, the breaks, takes the breaks colour; any later set takes the skipped
                    // colour.
                    sets[i]->setColor(i == 0 ? colours.breaks : colours.skipped);
                    // A transparent border keeps the set's fill colour from being outlined.
                    sets[i]->setBorderColor(Qt::transparent);
                }
            }
        }
        // Labels, grid lines and axis lines on both axes follow the palette, not only the bars.
        for (QAbstractAxis *axis : chart->axes()) {
            axis->setLabelsBrush(colours.labels);
            axis->setGridLineColor(colours.grid);
            axis->setLinePenColor(colours.grid);
        }
    }

    // Collects every visible, non-empty text item in the scene, so callers can check which labels
    // were actually painted and whether any was shortened.
    QStringList drawnLabels(const QWidget *view) const override
    {
        QStringList out;
        const auto *chartView = qobject_cast<const QChartView *>(view);
        if (!chartView || !chartView->scene())
            return out;
        for (const QGraphicsItem *item : chartView->scene()->items()) {
            if (!item->isVisible())
                continue;
            if (const auto *label = dynamic_cast<const QGraphicsTextItem *>(item); label && !label->toPlainText().isEmpty())
                out << label->toPlainText();
        }
        return out;
    }

private:
    static QChart *chartOf(QWidget *view)
    {
        auto *chartView = qobject_cast<QChartView *>(view);
        return chartView ? chartView->chart() : nullptr;
    }
};

} // namespace

// A function-local static, built on first use and then shared by every caller.
const BarCanvas &BarCanvas::linked()
{
    static const QtBarCanvas canvas;
    return canvas;
}

} // namespace vorelo
