#include "app/windows/EyeBreakView.hpp"

#include "app/controller/TimerSource.hpp"
#include "app/style/FocusRing.hpp"
#include "app/style/Palette.hpp"
#include "app/style/ReduceMotion.hpp"
#include "app/style/ViewStyle.hpp"
#include "app/windows/CountdownRing.hpp"
#include "platform/accessibility/Accessibility.hpp"
#include "platform/accessibility/TickingLabel.hpp"
#include "platform/texts/Texts.hpp"

#include <QAccessibleWidget>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vorelo {

namespace {

// The panel is one element holding its parts, named with the seconds left at the moment it is
// read: the name is never changed, so the countdown is not told every second.
class EyeBreakElement final : public QAccessibleWidget {
public:
    explicit EyeBreakElement(EyeBreakView *view) : QAccessibleWidget(view, QAccessible::Grouping) {}
    QString text(QAccessible::Text t) const override
    {
        if (t == QAccessible::Name)
            return static_cast<const EyeBreakView *>(widget())->accessibleLabel();
        return QAccessibleWidget::text(t);
    }
};

} // namespace

EyeBreakView::EyeBreakView(qint64 seconds, std::function<void(bool)> onDone, TimerSource &timers, QWidget *parent)
    : QWidget(parent), seconds_(seconds), onDone_(std::move(onDone)), reduceMotion_(reduceMotionPreferred()),
      left_(seconds), timers_(timers)
{
    accessibility::useElement<EyeBreakView, EyeBreakElement>(this);
    setFixedWidth(300);
    auto *row = new QHBoxLayout(this);
    row->setSpacing(14);
    row->setContentsMargins(14, 14, 14, 14);

    ring_ = new CountdownRing(52, 5, eyeTeal(), this);
    auto *inRing = new QVBoxLayout(ring_);
    inRing->setContentsMargins(0, 0, 0, 0);
    number_ = new TickingLabel(ring_);
    number_->setAlignment(Qt::AlignCenter);
    number_->setFont(style::roundedDigits(17));
    inRing->addWidget(number_);
    row->addWidget(ring_, 0, Qt::AlignVCenter);

    // Centred by stretches, not by the layout's alignment: an aligned layout is given the height its
    // text needs at its preferred width, not at the width it gets, and a longer text was cut.
    auto *column = new QVBoxLayout;
    column->setSpacing(4);
    column->addStretch(1);
    heading_ = new QLabel(text("Rest your eyes"), this);
    style::apply(heading_, style::TextStyle::headline, style::Tone::primary);
    column->addWidget(heading_);
    // "6 m" holds a no-break space (U+00A0), written as itself so the key matches its translation.
    body_ = new QLabel(text("Look at something about 20 feet (6 m) away until the timer ends."), this);
    style::apply(body_, style::TextStyle::callout, style::Tone::secondary);
    body_->setWordWrap(true);
    column->addWidget(body_);
    auto *skipButton = style::linkButton(text("Skip"), this);
    skipButton->setFont(style::font(style::TextStyle::caption));
    style::FocusRing::attach(skipButton);
    column->addWidget(skipButton, 0, Qt::AlignLeft);
    column->addStretch(1);
    row->addLayout(column, 1);
    connect(skipButton, &QPushButton::clicked, this, [this] { skip(); });

    refresh();
}

EyeBreakView::~EyeBreakView() = default;

QString EyeBreakView::accessibleLabel() const
{
    return pluralText("Eye break, %lld seconds left", left_, {left_});
}

QString EyeBreakView::announcement() const
{
    return accessibility::sentences({heading_->text(), body_->text()});
}

double EyeBreakView::fraction() const
{
    return double(seconds_ - left_) / double(std::max<qint64>(seconds_, 1));
}

void EyeBreakView::tick()
{
    if (reported_)
        return;
    // Shows seconds … 1 and completes on the tick after 1.
    if (left_ < 2) {
        // The panel closes by itself: say so, as nobody pressed anything.
        accessibility::announce(this, text("Eye break finished"));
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
    timer_.reset();
    auto done = onDone_; // the completion closes the panel that owns this view
    if (done)
        done(completed);
}

void EyeBreakView::refresh()
{
    number_->setText(text("%lld", {left_}));
    ring_->setFraction(fraction(), !reduceMotion_ && isVisible());
}

void EyeBreakView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!timer_ && !reported_)
        timer_ = timers_.repeating(std::chrono::seconds(1), [this] { tick(); });
}

void EyeBreakView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    timer_.reset();
}

} // namespace vorelo
