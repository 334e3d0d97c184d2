#include "app/interface/history/BarChart.hpp"

#include "app/controller/Palette.hpp"
#include "platform/fonts/FontStyles.hpp"
#include "platform/texts/Texts.hpp"

#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsLayout>
#include <QValueAxis>
#include <algorithm>

namespace vorelo {

namespace {
constexpr int chartHeight = 110;
constexpr double skippedOpacity = 0.7;
} // namespace

QWidget *makeBarChart(const std::vector<ChartRow> &rows, const QStringList &labels, QWidget *parent)
{
    auto *breaks = new QBarSet(text("Breaks"));
    auto *skipped = new QBarSet(text("Skipped"));
    breaks->setColor(goalGreen());
    QColor amber = holdAmber();
    amber.setAlphaF(skippedOpacity);
    skipped->setColor(amber);
    breaks->setBorderColor(Qt::transparent);
    skipped->setBorderColor(Qt::transparent);
    std::int64_t highest = 0;
    for (const ChartRow &row : rows) {
        *breaks << double(row.breaks);
        *skipped << double(row.skipped);
        highest = std::max({highest, row.breaks, row.skipped});
    }
    auto *series = new QBarSeries;
    series->append(breaks);
    series->append(skipped);

    auto *chart = new QChart;
    chart->addSeries(series);
    chart->setBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->legend()->setAlignment(Qt::AlignBottom);
    chart->legend()->setFont(FontStyles::font(TextStyle::caption2));
    chart->legend()->setLabelColor(parent ? parent->palette().color(QPalette::WindowText) : QColor(Qt::black));

    // Category labels must be unique ("T" comes twice a week); an invisible suffix keeps them apart.
    auto *x = new QCategoryAxis;
    x->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    x->setRange(-0.5, double(rows.size()) - 0.5);
    x->setGridLineVisible(false);
    x->setLineVisible(false);
    x->setLabelsFont(FontStyles::font(TextStyle::caption2));
    QStringList used;
    for (qsizetype i = 0; i < labels.size() && i < qsizetype(rows.size()); ++i) {
        if (labels[i].isEmpty())
            continue;
        QString label = labels[i];
        while (used.contains(label))
            label += QChar(0x200B);
        used << label;
        x->append(label, double(i));
    }
    auto *y = new QValueAxis;
    y->setRange(0, double(std::max<std::int64_t>(highest, 1)));
    y->setLabelFormat(QStringLiteral("%d"));
    y->setTickCount(std::min<int>(int(std::max<std::int64_t>(highest, 1)) + 1, 4));
    y->setLabelsFont(FontStyles::font(TextStyle::caption2));
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    series->attachAxis(x);
    series->attachAxis(y);

    auto *view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFixedHeight(chartHeight);
    view->setMinimumWidth(0);
    view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    view->setStyleSheet(QStringLiteral("background: transparent"));
    view->setFrameShape(QFrame::NoFrame);
    return view;
}

} // namespace vorelo
