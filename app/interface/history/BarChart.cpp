#include "app/interface/history/BarChart.hpp"

#include "app/style/Palette.hpp"
#include "app/style/ViewStyle.hpp"
#include "platform/fonts/FontStyles.hpp"
#include "platform/texts/Texts.hpp"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QGraphicsTextItem>
#include <QHBoxLayout>
#include <QLegend>
#include <QPainter>
#include <QValueAxis>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace vorelo {

namespace {

constexpr double skippedOpacity = 0.7;
constexpr double gridAlpha = 0.12;
// Labels on the count axis, 0 included. The chart shortens every label to "..." when they do not
// all fit its height, and a fourth label needs more height than the panel's chart has.
constexpr int mostCountTicks = 3;
constexpr int legendSpacing = 4;

// A step of 1, 2 or 5 times a power of ten that reaches the highest count in mostCountTicks ticks.
std::int64_t countStep(std::int64_t highest)
{
    for (std::int64_t power = 1;; power *= 10)
        for (const std::int64_t factor : {1, 2, 5})
            if (factor * power * (mostCountTicks - 1) >= highest)
                return factor * power;
}

// One key of the legend: the series' colour and its name, both taken from the palette when drawn.
class LegendKey final : public QWidget {
public:
    LegendKey(const QString &name, std::function<QColor(const QPalette &)> color, QWidget *parent)
        : QWidget(parent), name_(name), color_(std::move(color))
    {
        setObjectName(QStringLiteral("legendKey"));
        setAccessibleName(name);
        setFont(FontStyles::font(TextStyle::caption2));
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(font());
        return {swatch() + legendSpacing + metrics.horizontalAdvance(name_), metrics.height()};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const int side = swatch();
        p.setPen(Qt::NoPen);
        p.setBrush(color_(palette()));
        p.drawRoundedRect(QRectF(0, (height() - side) / 2.0, side, side), 2, 2);
        p.setPen(style::secondary(palette()));
        p.drawText(rect().adjusted(side + legendSpacing, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, name_);
    }

private:
    int swatch() const { return QFontMetrics(font()).ascent() * 3 / 4; }

    QString name_;
    std::function<QColor(const QPalette &)> color_;
};

QColor skippedColor(const QPalette &palette)
{
    QColor amber = holdAmber().resolve(palette);
    amber.setAlphaF(skippedOpacity);
    return amber;
}

} // namespace

BarChart::BarChart(const std::vector<ChartRow> &rows, const QStringList &labels, QWidget *parent)
    : QWidget(parent), breaks_(new QBarSet(text("Breaks"))),
      skipped_(new QBarSet(text("Skipped"))), x_(new QCategoryAxis), y_(new QValueAxis)
{
    std::int64_t highest = 0;
    for (const ChartRow &row : rows) {
        *breaks_ << double(row.breaks);
        *skipped_ << double(row.skipped);
        highest = std::max({highest, row.breaks, row.skipped});
    }
    auto *series = new QBarSeries;
    series->append(breaks_);
    series->append(skipped_);

    auto *chart = new QChart;
    chart->addSeries(series);
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    // The chart's own legend at the bottom squeezes the count axis until its numbers read "...":
    // the legend is drawn below the chart instead.
    chart->legend()->hide();
    const QFont small = FontStyles::font(TextStyle::caption2);

    // Category labels must be unique ("T" comes twice a week); an invisible suffix keeps them apart.
    x_->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    x_->setRange(-0.5, double(rows.size()) - 0.5);
    x_->setGridLineVisible(false);
    x_->setLineVisible(false);
    x_->setLabelsFont(small);
    QStringList used;
    for (qsizetype i = 0; i < labels.size() && i < qsizetype(rows.size()); ++i) {
        if (labels[i].isEmpty())
            continue;
        QString label = labels[i];
        while (used.contains(label))
            label += QChar(0x200B);
        used << label;
        x_->append(label, double(i));
    }

    // Whole counts on round steps, from 0 to the step at or above the highest bar: few enough
    // labels for the chart's height, each shown whole.
    const std::int64_t step = countStep(highest);
    const std::int64_t top = std::max<std::int64_t>(step, (highest + step - 1) / step * step);
    y_->setRange(0, double(top));
    y_->setTickType(QValueAxis::TicksDynamic);
    y_->setTickAnchor(0);
    y_->setTickInterval(double(step));
    y_->setLabelFormat(QStringLiteral("%d"));
    y_->setLabelsFont(small);
    y_->setLineVisible(false);
    chart->addAxis(x_, Qt::AlignBottom);
    chart->addAxis(y_, Qt::AlignLeft);
    series->attachAxis(x_);
    series->attachAxis(y_);

    view_ = new QChartView(chart, this);
    view_->setRenderHint(QPainter::Antialiasing);
    view_->setFrameShape(QFrame::NoFrame);
    // A picture with nothing to operate: read by the chart's name, never a Tab stop.
    view_->setFocusPolicy(Qt::NoFocus);
    view_->viewport()->setFocusPolicy(Qt::NoFocus);
    view_->setMinimumWidth(0);
    // Drawn on the panel's own background.
    view_->viewport()->setAutoFillBackground(false);
    view_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);

    auto *legend = new QHBoxLayout;
    legend->setContentsMargins(0, 0, 0, 0);
    legend->setSpacing(12);
    legend->addStretch(1);
    legend->addWidget(new LegendKey(breaks_->label(), [](const QPalette &p) { return goalGreen().resolve(p); }, this));
    legend->addWidget(new LegendKey(skipped_->label(), skippedColor, this));
    legend->addStretch(1);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(legendSpacing);
    column->addWidget(view_, 1);
    column->addLayout(legend);
    setFixedHeight(chartHeight);
    setMinimumWidth(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    style::followPalette(this, [this] { applyPalette(); });
}

void BarChart::applyPalette()
{
    const QPalette p = palette();
    breaks_->setColor(goalGreen().resolve(p));
    skipped_->setColor(skippedColor(p));
    breaks_->setBorderColor(Qt::transparent);
    skipped_->setBorderColor(Qt::transparent);

    const QColor labels = style::secondary(p);
    QColor grid = p.color(QPalette::WindowText);
    grid.setAlphaF(gridAlpha);
    for (QAbstractAxis *axis : {static_cast<QAbstractAxis *>(x_), static_cast<QAbstractAxis *>(y_)}) {
        axis->setLabelsBrush(labels);
        axis->setGridLineColor(grid);
        axis->setLinePenColor(grid);
    }
}

QStringList BarChart::drawnAxisLabels() const
{
    QStringList out;
    for (const QGraphicsItem *item : view_->scene()->items()) {
        if (!item->isVisible())
            continue;
        if (const auto *label = dynamic_cast<const QGraphicsTextItem *>(item); label && !label->toPlainText().isEmpty())
            out << label->toPlainText();
    }
    return out;
}

} // namespace vorelo
