#include "app/interface/history/BarChart.hpp"

#include "app/interface/history/BarCanvas.hpp"
#include "app/style/Palette.hpp"
#include "app/style/ViewStyle.hpp"
#include "platform/fonts/FontStyles.hpp"
#include "platform/texts/Texts.hpp"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <functional>

namespace vorelo {

namespace {

constexpr double skippedOpacity = 0.7;
constexpr double gridAlpha = 0.12;
// Labels on the count axis, 0 included: few enough to stand well apart in the panel's short chart.
constexpr int mostCountTicks = 3;
constexpr int legendSpacing = 4;

// A step of 1, 2 or 5 times a power of ten that reaches the highest count in mostCountTicks ticks.
// Worked in the count's own terms, so that the largest count (a damaged history) cannot overflow.
std::int64_t countStep(std::int64_t highest)
{
    constexpr std::int64_t gaps = mostCountTicks - 1;
    const std::int64_t least = highest / gaps + (highest % gaps > 0);
    for (std::int64_t power = 1;; power *= 10)
        for (const std::int64_t factor : {1, 2, 5})
            if (factor * power >= least)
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
    : QWidget(parent), canvas_(BarCanvas::painted())
{
    BarCanvas::Bars bars;
    bars.breaksName = text("Breaks");
    bars.skippedName = text("Skipped");
    bars.labels = labels;
    bars.font = FontStyles::font(TextStyle::caption2);
    std::int64_t highest = 0;
    for (const ChartRow &row : rows) {
        bars.breaks.push_back(double(row.breaks));
        bars.skipped.push_back(double(row.skipped));
        highest = std::max({highest, row.breaks, row.skipped});
    }
    // Whole counts on round steps, from 0 to the step at or above the highest bar: few enough
    // labels for the chart's height, each shown whole.
    const std::int64_t step = countStep(highest);
    bars.step = double(step);
    bars.top = double(step) * double(std::max<std::int64_t>(1, highest / step + (highest % step > 0)));

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(legendSpacing);
    view_ = canvas_.make(bars, this);
    column->addWidget(view_, 1);

    auto *legend = new QHBoxLayout;
    legend->setContentsMargins(0, 0, 0, 0);
    legend->setSpacing(12);
    legend->addStretch(1);
    legend->addWidget(new LegendKey(bars.breaksName, [](const QPalette &p) { return goalGreen().resolve(p); }, this));
    legend->addWidget(new LegendKey(bars.skippedName, skippedColor, this));
    legend->addStretch(1);
    column->addLayout(legend);
    setFixedHeight(chartHeight);
    setMinimumWidth(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    style::followPalette(this, [this] { applyPalette(); });
}

void BarChart::applyPalette()
{
    const QPalette p = palette();
    QColor grid = p.color(QPalette::WindowText);
    grid.setAlphaF(gridAlpha);
    canvas_.setColours(view_, {goalGreen().resolve(p), skippedColor(p), style::secondary(p), grid});
}

QStringList BarChart::drawnAxisLabels() const
{
    return canvas_.drawnLabels(view_);
}

} // namespace vorelo
