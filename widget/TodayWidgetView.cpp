/*
 * Builds the child widgets for one entry's snapshot in the constructor, as a ring with a streak
 * badge over the next line for the small family, or a ring beside a centred block of goal,
 * next-break, streak and eye-break lines for the medium family. Every child is parented to this
 * view or its inner boxes, so all of them go when the view is deleted. After construction, the
 * only painting is the rounded container background; everything else is drawn by the children.
 */
#include "widget/TodayWidgetView.hpp"

#include "platform/fonts/EmojiText.hpp"
#include "platform/fonts/FontStyles.hpp"
#include "platform/texts/Texts.hpp"
#include "widget/NextLine.hpp"
#include "widget/Ring.hpp"
#include "widget/WidgetStyle.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <limits>

namespace vorelo {

using namespace widgetstyle;

namespace {

// A caption with emoji: the emoji in colour at a legible size, the rest as the label draws text.
void setEmojiText(QLabel *label, const QString &value)
{
    // The format is set to rich text rather than left for the label to guess, and the emoji size
    // is taken from the label's current font, so callers set the font first, as the badge and the
    // streak line do.
    label->setTextFormat(Qt::RichText);
    label->setText(EmojiText::richText(value, label->font().pointSizeF()));
}

// Counts come from another process's file: a damaged one must not overflow the difference.
std::int64_t breaksToGoal(const tamble::WidgetSnapshot &snap)
{
    std::int64_t more = 0;
    // Returns true when goal minus breaks does not fit in 64 bits, for example a goal near the
    // maximum with negative breaks; the count is then shown as the largest value.
    if (__builtin_sub_overflow(snap.goal, snap.breaks, &more))
        return std::numeric_limits<std::int64_t>::max();
    return more;
}

} // namespace

TodayWidgetView::TodayWidgetView(WidgetFamily family, const Entry &entry, const Clock &clock, QWidget *parent)
    : QWidget(parent), family_(family), entry_(entry)
{
    // Lets the area outside the rounded rectangle show what lies behind the widget.
    setAttribute(Qt::WA_TranslucentBackground);
    if (family_ == WidgetFamily::systemSmall)
        smallLayout(clock);
    else
        mediumLayout(clock);
}

void TodayWidgetView::smallLayout(const Clock &clock)
{
    const auto &snap = entry_.snap;
    auto *stack = new QVBoxLayout(this);
    stack->setContentsMargins(contentMargin, contentMargin, contentMargin, contentMargin);
    stack->setSpacing(8);

    auto *top = new QHBoxLayout;
    top->setSpacing(6);
    auto *ring = new Ring(snap.breaks, snap.goal, 7, this);
    ring->setFixedSize(58, 58);
    top->addWidget(ring, 0, Qt::AlignTop);
    // The stretch pushes the badge to the right edge, opposite the ring.
    top->addStretch();
    // Zero or a negative streak shows no badge at all.
    if (snap.streak >= 1) {
        auto *badge = new QLabel(this);
        badge->setObjectName(QStringLiteral("streakBadge"));
        badge->setFont(FontStyles::font(TextStyle::caption, {FontWeight::bold}));
        setEmojiText(badge, text("🔥%lld", {qint64(snap.streak)}));
        // Screen readers get the count in words instead of the emoji and digits.
        badge->setAccessibleName(pluralText("%lld-day streak", snap.streak, {qint64(snap.streak)}));
        top->addWidget(badge, 0, Qt::AlignTop);
    }
    stack->addLayout(top);
    // The stretch keeps the next line at the bottom, whatever height the top row takes.
    stack->addStretch();
    stack->addWidget(new NextLine(snap, clock, this));
}

void TodayWidgetView::mediumLayout(const Clock &clock)
{
    const auto &snap = entry_.snap;
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(contentMargin, contentMargin, contentMargin, contentMargin);
    row->setSpacing(16);

    auto *ring = new Ring(snap.breaks, snap.goal, 8, this);
    ring->setFixedSize(84, 84);
    row->addWidget(ring, 0, Qt::AlignVCenter);

    // The details, as one block of leading-aligned lines, stand in the middle of the width the ring
    // leaves, so the family uses its whole width however short the lines are.
    auto *detailsArea = new QWidget(this);
    detailsArea->setObjectName(QStringLiteral("mediumDetailsArea"));
    auto *centred = new QHBoxLayout(detailsArea);
    centred->setContentsMargins(0, 0, 0, 0);
    centred->setSpacing(0);
    auto *detailsBox = new QWidget(detailsArea);
    detailsBox->setObjectName(QStringLiteral("mediumDetails"));
    auto *details = new QVBoxLayout(detailsBox);
    details->setContentsMargins(0, 0, 0, 0);
    details->setSpacing(6);
    // Only when breaks are short of the goal, so the difference is positive unless it overflows;
    // for example 3 of 8 gives "5 more". Reaching the goal, passing it or a goal of 0 all give
    // "Goal reached today".
    auto *goalLine = new QLabel(snap.breaks < snap.goal
                                    ? text("%lld more for today's goal", {qint64(breaksToGoal(snap))})
                                    : text("Goal reached today"),
                                detailsBox);
    goalLine->setObjectName(QStringLiteral("goalLine"));
    goalLine->setFont(FontStyles::font(TextStyle::callout, {FontWeight::medium}));
    details->addWidget(goalLine);
    details->addWidget(new NextLine(snap, clock, detailsBox));

    auto *footer = new QHBoxLayout;
    footer->setSpacing(10);
    auto *streak = new QLabel(detailsBox);
    streak->setObjectName(QStringLiteral("streakLine"));
    streak->setFont(FontStyles::font(TextStyle::caption));
    // A streak below 1, zero included, reads "No streak yet".
    setEmojiText(streak, snap.streak < 1 ? text("No streak yet")
                                         : pluralText("🔥 %lld-day streak", snap.streak, {qint64(snap.streak)}));
    setForeground(streak, secondary(palette()));
    footer->addWidget(streak);
    // The eye line appears only when the snapshot has an eye goal.
    if (snap.eyeGoal) {
        auto *eye = new QLabel(detailsBox);
        eye->setObjectName(QStringLiteral("eyeLine"));
        eye->setFont(FontStyles::font(TextStyle::caption));
        setEmojiText(eye, text("👀 %lld/%lld", {qint64(snap.eyeBreaks), qint64(*snap.eyeGoal)}));
        setForeground(eye, secondary(palette()));
        eye->setAccessibleName(
            pluralText("%lld of %lld eye breaks", *snap.eyeGoal, {qint64(snap.eyeBreaks), qint64(*snap.eyeGoal)}));
        footer->addWidget(eye);
    }
    footer->addStretch();
    details->addLayout(footer);

    // Equal stretches on both sides centre the block in the leftover width, while its own lines
    // stay leading-aligned.
    centred->addStretch(1);
    centred->addWidget(detailsBox, 0, Qt::AlignVCenter);
    centred->addStretch(1);
    // Stretch factor 1 gives the details area all the width the ring does not take.
    row->addWidget(detailsArea, 1);
}

void TodayWidgetView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(containerBackground(palette()));
    // No pen, so no outline; the radius is the same as the one DesktopWindow cuts its mask with
    // when no compositor blends the corners.
    p.drawRoundedRect(QRectF(rect()), cornerRadius, cornerRadius);
}

} // namespace vorelo
