/*
 * Draws the countdown ring and moves its arc. setFraction records the target, then either sets the
 * shown fraction at once or starts a one-second linear animation from the fraction now shown; each
 * animation step stores the value and repaints. paintEvent draws a faint full circle as the track
 * and, above it, an arc for the shown fraction.
 */
#include "app/windows/CountdownRing.hpp"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace vorelo {

CountdownRing::CountdownRing(int diameter, qreal lineWidth, const AdaptiveColor &color, QWidget *parent)
    : QWidget(parent), lineWidth_(lineWidth), color_(color)
{
    setFixedSize(diameter, diameter);
    animation_.setDuration(1000);
    animation_.setEasingCurve(QEasingCurve::Linear);
    connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        shown_ = value.toDouble();
        update();
    });
}

void CountdownRing::setFraction(double fraction, bool animated)
{
    // Out-of-range input is pinned to one full turn at most: 1.4 becomes 1.0, and -0.2 becomes 0,
    // which paints only the track.
    fraction = std::clamp(fraction, 0.0, 1.0);
    target_ = fraction;
    animation_.stop();
    if (!animated) {
        shown_ = fraction;
        update();
        return;
    }
    // Starting from shown_ rather than the previous target lets a call made mid-animation carry on
    // from where the arc is.
    animation_.setStartValue(shown_);
    animation_.setEndValue(fraction);
    animation_.start();
}

void CountdownRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the pen width inward keeps the stroke, which is centred on the outline, inside the
    // widget.
    const qreal inset = lineWidth_ / 2;
    const QRectF circle = QRectF(rect()).adjusted(inset, inset, -inset, -inset);

    QColor track = palette().color(QPalette::WindowText);
    track.setAlphaF(0.12);
    painter.setPen(QPen(track, lineWidth_));
    painter.drawEllipse(circle);

    if (shown_ <= 0)
        return;
    painter.setPen(QPen(color_.resolve(palette()), lineWidth_, Qt::SolidLine, Qt::RoundCap));
    // Qt's angles run counter-clockwise from three o'clock in sixteenths of a degree.
    painter.drawArc(circle, 90 * 16, -qRound(shown_ * 360 * 16));
}

} // namespace vorelo
