/*
 * Draws today's breaks against the goal. setProgress stores both numbers, renames the widget for
 * accessibility and asks for a repaint only when one of them changed; paintEvent derives all it
 * draws from them through fraction(), reached() and centreText().
 */
#include "app/interface/GoalRing.hpp"

#include "app/style/Palette.hpp"
#include "app/style/ViewStyle.hpp"
#include "platform/texts/Texts.hpp"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vorelo {

namespace {
constexpr double lineWidth = 7;
}

GoalRing::GoalRing(QWidget *parent) : QWidget(parent)
{
    setFixedSize(54, 54);
}

void GoalRing::setProgress(std::int64_t breaks, std::int64_t goal)
{
    if (breaks == breaks_ && goal == goal_)
        return;
    breaks_ = breaks;
    goal_ = goal;
    setAccessibleName(centreText());
    update();
}

double GoalRing::fraction() const
{
    // A goal of 0 or less counts as 1, so there is no division by zero; 3 breaks of a goal of 2
    // gives 1.5, capped at 1, a full circle.
    return std::min(double(breaks_) / double(std::max<std::int64_t>(goal_, 1)), 1.0);
}

QString GoalRing::centreText() const
{
    return text("%lld/%lld", {qint64(breaks_), qint64(goal_)});
}

void GoalRing::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF circle = QRectF(rect()).adjusted(lineWidth / 2, lineWidth / 2, -lineWidth / 2, -lineWidth / 2);

    QColor track = palette().color(QPalette::WindowText);
    track.setAlphaF(0.12);
    p.setPen(QPen(track, lineWidth));
    p.drawEllipse(circle);

    if (fraction() > 0) {
        QPen arc(reached() ? goalGreen().resolve(palette()) : palette().color(QPalette::Highlight), lineWidth);
        arc.setCapStyle(Qt::RoundCap);
        p.setPen(arc);
        // Qt's angles are in sixteenths of a degree: the arc starts at 90° (the top) and a
        // negative span runs clockwise; a fraction of 0.25 spans -1440, a quarter turn.
        p.drawArc(circle, 90 * 16, -int(std::lround(fraction() * 360 * 16)));
    }

    QFont f = style::font(style::TextStyle::caption);
    f.setBold(true);
    p.setFont(f);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawText(rect(), Qt::AlignCenter, centreText());
}

} // namespace vorelo
