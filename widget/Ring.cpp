/*
 * Draws a progress ring of breaks done against a goal, with the count and "of goal" labels stacked
 * in its centre by a layout. paintEvent draws a full track circle. When there is progress it adds
 * a clockwise arc from twelve o'clock, sized by progress() and coloured by progressColor(). The
 * first Ring installs an accessibility factory for the whole process. It presents each ring as one
 * graphic element, named by its plural label, with no children.
 */
#include "widget/Ring.hpp"

#include "platform/fonts/FontStyles.hpp"
#include "platform/texts/Texts.hpp"
#include "widget/WidgetStyle.hpp"

#include <QAccessibleWidget>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace vorelo {

namespace {

// The ring is read as one element, its label; the numbers inside are not read on their own.
class RingAccessible : public QAccessibleWidget {
public:
    explicit RingAccessible(QWidget *ring) : QAccessibleWidget(ring, QAccessible::Graphic) {}
    // Reporting no children keeps the labels inside from being read separately.
    int childCount() const override { return 0; }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
};

QAccessibleInterface *ringAccessible(const QString &className, QObject *object)
{
    // Matches by class name; returning null for anything else leaves those objects to Qt's other
    // factories.
    if (className == QLatin1String(Ring::staticMetaObject.className()) && object && object->isWidgetType())
        return new RingAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

Ring::Ring(std::int64_t done, std::int64_t goal, qreal lineWidth, QWidget *parent)
    : QWidget(parent), done_(done), goal_(goal), lineWidth_(lineWidth)
{
    using namespace widgetstyle;
    auto *count = new QLabel(text("%lld", {qint64(done)}), this);
    count->setObjectName(QStringLiteral("ringCount"));
    count->setFont(FontStyles::font(TextStyle::title2, {FontWeight::bold, FontDesign::rounded, true}));
    count->setAlignment(Qt::AlignCenter);

    auto *of = new QLabel(text("of %lld", {qint64(goal)}), this);
    of->setObjectName(QStringLiteral("ringGoal"));
    of->setFont(FontStyles::font(TextStyle::caption2));
    setForeground(of, secondary(palette()));
    of->setAlignment(Qt::AlignCenter);

    auto *centre = new QVBoxLayout(this);
    centre->setContentsMargins(0, 0, 0, 0);
    centre->setSpacing(0);
    centre->addStretch();
    centre->addWidget(count);
    centre->addWidget(of);
    centre->addStretch();

    // A function-local static is initialised once, so the factory is installed once however many
    // rings are built.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(ringAccessible);
        return true;
    }();
    (void)factoryInstalled;
    // The plural form is chosen by the goal, not by the count done.
    setAccessibleName(pluralText("%lld of %lld breaks today", goal, {qint64(done), qint64(goal)}));
    setFocusPolicy(Qt::NoFocus);
}

double Ring::progress() const
{
    // A goal at or below zero counts as 1, and the result is capped at 1: 3 of 8 gives 0.375, and
    // 10 of 8 gives 1.
    return std::min(double(done_) / double(std::max<std::int64_t>(goal_, 1)), 1.0);
}

QColor Ring::progressColor() const
{
    // Turns green once done reaches the goal.
    return done_ < goal_ ? widgetstyle::accent(palette()) : widgetstyle::systemGreen();
}

void Ring::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal side = std::min(width(), height());
    // The stroke stays inside the frame.
    const qreal inset = lineWidth_ / 2;
    // Example: a 100×80 widget with line width 6 gives side 80 and the rectangle (13, 3, 74, 74),
    // centred with the stroke inside.
    const QRectF circle((width() - side) / 2 + inset, (height() - side) / 2 + inset, side - lineWidth_,
                        side - lineWidth_);

    QPen track(widgetstyle::quaternary(palette()), lineWidth_, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    p.setPen(track);
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(circle);

    const double fraction = progress();
    // No progress draws only the track.
    if (fraction <= 0)
        return;
    QPen arc(progressColor(), lineWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(arc);
    // Qt angles are in 1/16 degree, counter-clockwise from three o'clock: start at twelve, go clockwise.
    p.drawArc(circle, 90 * 16, -int(std::lround(fraction * 360 * 16)));
}

} // namespace vorelo
