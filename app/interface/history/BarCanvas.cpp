#include "app/interface/history/BarCanvas.hpp"

#include <QFontMetricsF>
#include <QPainter>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace vorelo {

namespace {

// Between the count labels and the rules, and between the zero rule and the row labels.
constexpr double countGap = 4;
constexpr double rowGap = 6;
// Left of the count labels and below the row labels.
constexpr double leftInset = 4;
constexpr double bottomInset = 2;
// The part of a row's width that its two bars take together.
constexpr double barsShare = 0.5;

// The count rules with their labels, the bar pairs and the row labels, painted in one pass.
class BarPlot final : public QWidget {
public:
    BarPlot(const BarCanvas::Bars &bars, QWidget *parent) : QWidget(parent), bars_(bars)
    {
        setFont(bars_.font);
        // A picture with nothing to operate: read by the chart's name, never a Tab stop.
        setFocusPolicy(Qt::NoFocus);
        setMinimumWidth(0);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    }

    void setColours(const BarCanvas::Colours &colours)
    {
        colours_ = colours;
        update();
    }

    struct Text {
        QPointF baseline; // where the text starts
        QString text;
    };
    // Where everything goes at the widget's size, in its coordinates.
    struct Layout {
        QRectF plot; // its bottom is the zero rule
        std::vector<double> rules; // from the zero rule up
        std::vector<Text> texts; // the count labels, then the row labels
        std::vector<double> middles; // of each row
        double bar = 0; // the width of one bar
    };

    Layout layout() const
    {
        Layout out;
        const QFontMetricsF metrics(font());
        const double top = std::max(bars_.top, 1.0);
        const double step = std::max(bars_.step, 1.0);
        QStringList counts;
        double gutter = 0;
        for (double value = 0; value <= top + step / 2; value += step) {
            counts << QString::number(value, 'f', 0);
            gutter = std::max(gutter, std::ceil(metrics.horizontalAdvance(counts.back())));
        }
        const double line = std::ceil(metrics.height());
        const QRectF area = QRectF(rect()).adjusted(leftInset, 0, 0, -bottomInset);
        // The top rule's label stands half a line above it.
        out.plot = QRectF(QPointF(area.left() + gutter + countGap, area.top() + line / 2),
                          QPointF(area.right(), area.bottom() - line - rowGap));
        if (out.plot.width() <= 0 || out.plot.height() <= 0)
            return Layout{};
        // Each count's digits centred on its rule, right-aligned.
        for (qsizetype i = 0; i < counts.size(); ++i) {
            const double y = out.plot.bottom() - out.plot.height() * std::min(double(i) * step / top, 1.0);
            out.rules.push_back(y);
            out.texts.push_back({{area.left() + gutter - metrics.horizontalAdvance(counts[i]), y + metrics.capHeight() / 2}, counts[i]});
        }

        const size_t rows = bars_.breaks.size();
        if (rows == 0)
            return out;
        const double width = out.plot.width() / double(rows);
        out.bar = width * barsShare / 2;
        for (size_t i = 0; i < rows; ++i)
            out.middles.push_back(out.plot.left() + width * (double(i) + 0.5));

        // A row label stands centred under its row, over the unlabelled rows around it if it must,
        // and is shortened only when the labelled rows beside it leave it too little room.
        std::vector<size_t> labelled;
        for (size_t i = 0; i < rows && qsizetype(i) < bars_.labels.size(); ++i)
            if (!bars_.labels[qsizetype(i)].isEmpty())
                labelled.push_back(i);
        for (size_t k = 0; k < labelled.size(); ++k) {
            const double middle = out.middles[labelled[k]];
            const double left = k == 0 ? area.left() : (out.middles[labelled[k - 1]] + middle) / 2;
            const double right = k + 1 == labelled.size() ? area.left() + area.width() : (middle + out.middles[labelled[k + 1]]) / 2;
            QString shown = bars_.labels[qsizetype(labelled[k])];
            if (metrics.horizontalAdvance(shown) > right - left)
                shown = metrics.elidedText(shown, Qt::ElideRight, right - left);
            const double need = metrics.horizontalAdvance(shown);
            const double x = std::clamp(middle - need / 2, left, std::max(left, right - need));
            out.texts.push_back({{x, out.plot.bottom() + rowGap + metrics.ascent()}, shown});
        }
        return out;
    }

    QStringList drawnLabels() const
    {
        QStringList out;
        for (const Text &text : layout().texts)
            out << text.text;
        return out;
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const Layout at = layout();
        if (at.plot.isEmpty())
            return;
        QPainter p(this);
        // Edges on whole device pixels, so that rules and bars stay sharp at any scale.
        const QTransform toDevice = p.deviceTransform();
        const QTransform fromDevice = toDevice.inverted();
        const auto snap = [&](QPointF point) {
            const QPointF device = toDevice.map(point);
            return fromDevice.map(QPointF(std::round(device.x()), std::round(device.y())));
        };
        const double pixelWide = 1 / std::max(std::abs(toDevice.m11()), 0.01);
        const double pixelHigh = 1 / std::max(std::abs(toDevice.m22()), 0.01);
        // One logical pixel thick, in whole device pixels.
        const double rule = std::max(1.0, std::round(1 / pixelHigh)) * pixelHigh;
        for (const double y : at.rules) {
            const QPointF from = snap({at.plot.left(), y - rule / 2});
            p.fillRect(QRectF(from, QPointF(snap({at.plot.right(), 0}).x(), from.y() + rule)), colours_.grid);
        }
        // Every bar equally wide, at least a device pixel.
        const double bar = std::max(1.0, std::round(at.bar / pixelWide)) * pixelWide;
        const double top = std::max(bars_.top, 1.0);
        const auto draw = [&](const std::vector<double> &counts, size_t row, double left, const QColor &colour) {
            const double count = row < counts.size() ? counts[row] : 0;
            const double height = at.plot.height() * std::clamp(count / top, 0.0, 1.0);
            const QPointF corner = snap({left, at.plot.bottom() - height});
            const QRectF edges(corner, QPointF(corner.x() + bar, snap({0, at.plot.bottom()}).y()));
            if (edges.height() > 0)
                p.fillRect(edges, colour);
        };
        for (size_t row = 0; row < at.middles.size(); ++row) {
            const double left = snap({at.middles[row] - bar, 0}).x();
            draw(bars_.breaks, row, left, colours_.breaks);
            draw(bars_.skipped, row, left + bar, colours_.skipped);
        }
        p.setPen(colours_.labels);
        for (const Text &text : at.texts)
            p.drawText(text.baseline, text.text);
    }

private:
    BarCanvas::Bars bars_;
    BarCanvas::Colours colours_;
};

class PaintedBarCanvas final : public BarCanvas {
public:
    QWidget *make(const Bars &bars, QWidget *parent) const override { return new BarPlot(bars, parent); }

    void setColours(QWidget *view, const Colours &colours) const override
    {
        if (auto *plot = dynamic_cast<BarPlot *>(view))
            plot->setColours(colours);
    }

    QStringList drawnLabels(const QWidget *view) const override
    {
        const auto *plot = dynamic_cast<const BarPlot *>(view);
        return plot ? plot->drawnLabels() : QStringList();
    }
};

} // namespace

const BarCanvas &BarCanvas::painted()
{
    static const PaintedBarCanvas canvas;
    return canvas;
}

} // namespace vorelo
