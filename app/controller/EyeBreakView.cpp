/*
 * A countdown panel for an eye break: a ring showing the seconds left, beside a heading,
 * instructions and a Skip link. A one-second repeating timer from the injected TimerSource runs
 * only while the widget is shown. Each tick lowers left_ and redraws the ring. report ends the run
 * once, either from the last tick or from Skip, dropping the timer and calling onDone a single
 * time.
 */
#include "app/controller/EyeBreakView.hpp"

#include "app/controller/CountdownRing.hpp"
#include "app/controller/Palette.hpp"
#include "app/controller/ReduceMotion.hpp"
#include "app/controller/TimerSource.hpp"
#include "app/controller/ViewStyle.hpp"
#include "platform/texts/Texts.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vorelo {

EyeBreakView::EyeBreakView(qint64 seconds, std::function<void(bool)> onDone, TimerSource &timers, QWidget *parent)
    : QWidget(parent), seconds_(seconds), onDone_(std::move(onDone)), reduceMotion_(reduceMotionPreferred()),
      left_(seconds), timers_(timers)
{
    // The width is fixed, so the word-wrapped body makes the panel grow only in height.
    setFixedWidth(300);
    auto *row = new QHBoxLayout(this);
    row->setSpacing(14);
    row->setContentsMargins(14, 14, 14, 14);
    row->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    ring_ = new CountdownRing(52, 5, eyeTeal(), this);
    // The number sits centered inside the ring, through a layout set on the ring itself.
    auto *inRing = new QVBoxLayout(ring_);
    inRing->setContentsMargins(0, 0, 0, 0);
    number_ = new QLabel(ring_);
    number_->setAlignment(Qt::AlignCenter);
    number_->setFont(style::roundedDigits(17));
    inRing->addWidget(number_);
    row->addWidget(ring_, 0, Qt::AlignVCenter);

    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    auto *heading = new QLabel(text("Rest your eyes"), this);
    style::apply(heading, style::TextStyle::headline, style::Tone::primary);
    column->addWidget(heading);
    // "6 m" holds a no-break space (U+00A0), written as itself so the key matches its translation.
    auto *body = new QLabel(text("Look at something about 20 feet (6 m) away until the timer ends."), this);
    style::apply(body, style::TextStyle::callout, style::Tone::secondary);
    body->setWordWrap(true);
    column->addWidget(body);
    auto *skipButton = style::linkButton(text("Skip"), this);
    skipButton->setFont(style::font(style::TextStyle::caption));
    column->addWidget(skipButton, 0, Qt::AlignLeft);
    row->addLayout(column, 1);
    connect(skipButton, &QPushButton::clicked, this, [this] { skip(); });

    // Fills in the number and the ring before the first show; the ring does not animate, since the
    // widget is not visible yet.
    refresh();
}

EyeBreakView::~EyeBreakView() = default;

double EyeBreakView::fraction() const
{
    // The share already elapsed. For 20 s with 1 left it is 19/20, and it never shows 1 because
    // completion does not refresh. max keeps a seconds_ of 0 from dividing by zero.
    return double(seconds_ - left_) / double(std::max<qint64>(seconds_, 1));
}

void EyeBreakView::tick()
{
    if (reported_)
        return;
    // Shows seconds … 1 and completes on the tick after 1.
    if (left_ < 2) {
        report(true);
        return;
    }
    --left_;
    refresh();
}

void EyeBreakView::skip()
{
    report(false);
}

void EyeBreakView::report(bool completed)
{
    if (reported_)
        return;
    reported_ = true;
    // Dropping the timer first stops further ticks. Setting reported_ before onDone makes a skip
    // or tick during the completion do nothing.
    timer_.reset();
    auto done = onDone_; // the completion closes the panel that owns this view
    if (done)
        done(completed);
}

void EyeBreakView::refresh()
{
    number_->setText(text("%lld", {left_}));
    setAccessibleName(text("Eye break, %lld seconds left", {left_}));
    ring_->setFraction(fraction(), !reduceMotion_ && isVisible());
}

void EyeBreakView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The timer starts on every show unless it already runs or the break has ended. Hiding drops
    // the timer, so a hidden panel pauses the countdown.
    if (!timer_ && !reported_)
        timer_ = timers_.repeating(std::chrono::seconds(1), [this] { tick(); });
}

void EyeBreakView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    timer_.reset();
}

} // namespace vorelo
