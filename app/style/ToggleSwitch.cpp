/*
 * Draws a checkable button as a fixed-size rounded track with a round knob. Colours are read from
 * the palette at every paint: the track uses the highlight while checked, and translucent window
 * text while unchecked. The knob sits at the right end while checked and at the left end
 * otherwise. Focus adds a ring just outside the track, and disabling halves the opacity.
 */
#include "app/style/ToggleSwitch.hpp"

#include <QPainter>
#include <QPainterPath>

namespace vorelo {

namespace {
constexpr int trackWidth = 38;
constexpr int trackHeight = 22;
constexpr qreal knobInset = 2;
constexpr qreal offTrackAlpha = 0.25;
} // namespace

ToggleSwitch::ToggleSwitch(QWidget *parent) : QAbstractButton(parent)
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    // Fixed, together with minimumSizeHint equal to sizeHint, keeps the track at its drawn size in
    // any layout.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize ToggleSwitch::sizeHint() const
{
    // 38 + 4 by 22 + 4 gives 42 × 26, which leaves 2 px on each side for the ring drawn 1.5 px
    // outside the track.
    return {trackWidth + 4, trackHeight + 4}; // room for the focus ring
}

bool ToggleSwitch::hitButton(const QPoint &pos) const
{
    // The whole widget rectangle counts, including the margin around the track.
    return rect().contains(pos);
}

QColor ToggleSwitch::trackColor() const
{
    if (isChecked())
        return palette().color(QPalette::Highlight);
    QColor off = palette().color(QPalette::WindowText);
    off.setAlphaF(offTrackAlpha);
    return off;
}

QColor ToggleSwitch::knobColor() const
{
    // Light in both themes, as switches usually are; on the accent it takes the accent's text colour.
    return isChecked() ? palette().color(QPalette::HighlightedText) : QColor(Qt::white);
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        p.setOpacity(0.5);
    // The track is centred, so extra size from a layout only adds margin.
    const QRectF track(QPointF((width() - trackWidth) / 2.0, (height() - trackHeight) / 2.0),
                       QSizeF(trackWidth, trackHeight));
    const qreal radius = trackHeight / 2.0;

    if (hasFocus()) {
        QPen ring(palette().color(QPalette::Highlight), 2);
        p.setPen(ring);
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(track.adjusted(-1.5, -1.5, 1.5, 1.5), radius + 1.5, radius + 1.5);
    }
    p.setPen(Qt::NoPen);
    p.setBrush(trackColor());
    p.drawRoundedRect(track, radius, radius);

    // Knob diameter: 22 − 2 × 2 = 18.
    const qreal knob = trackHeight - 2 * knobInset;
    // At 42 px wide the track spans 2 to 40, so checked x = 40 − 2 − 18 = 20 and unchecked x = 2 +
    // 2 = 4.
    const qreal x = isChecked() ? track.right() - knobInset - knob : track.left() + knobInset;
    const QRectF knobRect(x, track.top() + knobInset, knob, knob);
    QColor edge = palette().color(QPalette::Shadow);
    edge.setAlphaF(0.25);
    p.setPen(QPen(edge, 0.5));
    p.setBrush(knobColor());
    p.drawEllipse(knobRect);
}

} // namespace vorelo
