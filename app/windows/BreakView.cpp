#include "app/windows/BreakView.hpp"

#include "app/controller/TimerSource.hpp"
#include "app/style/FocusRing.hpp"
#include "app/style/Palette.hpp"
#include "app/style/ReduceMotion.hpp"
#include "app/style/ViewStyle.hpp"
#include "app/windows/CountdownRing.hpp"
#include "app/windows/RoutineTexts.hpp"
#include "platform/accessibility/Accessibility.hpp"
#include "platform/accessibility/TickingLabel.hpp"
#include "platform/texts/Texts.hpp"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vorelo {

BreakView::BreakView(tamble::BreakRoutine routine, DoneAction onDone, std::function<void()> close, TimerSource &timers,
                     QWidget *parent)
    : QWidget(parent), routine_(std::move(routine)), onDone_(std::move(onDone)), close_(std::move(close)),
      reduceMotion_(reduceMotionPreferred()), timers_(timers)
{
    stepLeft_ = routine_.steps.empty() ? 0 : routine_.steps.front().seconds;
    setFixedSize(380, 420);

    auto *column = new QVBoxLayout(this);
    column->setSpacing(16);
    column->setContentsMargins(24, 24, 24, 24);

    counter_ = new QLabel(this);
    style::apply(counter_, style::TextStyle::caption, style::Tone::secondary);
    column->addWidget(counter_, 0, Qt::AlignHCenter);

    ring_ = new CountdownRing(170, 10, goalGreen(), this);
    auto *inRing = new QVBoxLayout(ring_);
    inRing->setSpacing(6);
    inRing->setAlignment(Qt::AlignCenter);
    symbol_ = new QLabel(ring_);
    accessibility::hideDecoration(symbol_); // the step's title says what it shows
    symbol_->setAlignment(Qt::AlignCenter);
    secondsLeft_ = new TickingLabel(ring_);
    secondsLeft_->setAlignment(Qt::AlignCenter);
    secondsLeft_->setFont(style::roundedDigits(28));
    inRing->addWidget(symbol_, 0, Qt::AlignHCenter);
    inRing->addWidget(secondsLeft_, 0, Qt::AlignHCenter);
    column->addWidget(ring_, 0, Qt::AlignHCenter);

    title_ = new QLabel(this);
    style::apply(title_, style::TextStyle::title2Bold, style::Tone::primary);
    title_->setAlignment(Qt::AlignCenter);
    column->addWidget(title_, 0, Qt::AlignHCenter);

    instruction_ = new QLabel(this);
    style::apply(instruction_, style::TextStyle::body, style::Tone::secondary);
    instruction_->setWordWrap(true);
    instruction_->setAlignment(Qt::AlignCenter);
    instruction_->setMaximumWidth(300);
    // No alignment flag: the layout then centres it and still gives it the height its lines need.
    column->addWidget(instruction_);

    column->addStretch(1);

    auto *buttons = new QHBoxLayout;
    endButton_ = new QPushButton(text("End break"), this);
    nextButton_ = new QPushButton(this);
    nextButton_->setDefault(true);
    // The keyboard starts on the default action, as Return does: Space must not end the break.
    nextButton_->setFocus();
    style::FocusRing::attach(endButton_);
    style::FocusRing::attach(nextButton_);
    buttons->addWidget(endButton_);
    buttons->addStretch(1);
    buttons->addWidget(nextButton_);
    column->addLayout(buttons);
    connect(endButton_, &QPushButton::clicked, this, [this] { endBreak(); });
    connect(nextButton_, &QPushButton::clicked, this, [this] { advance(); });

    auto *note = new QLabel(text("Gentle movement only. Stop if anything hurts."), this);
    style::apply(note, style::TextStyle::caption2, style::Tone::secondary);
    note->setAlignment(Qt::AlignCenter);
    column->addWidget(note, 0, Qt::AlignHCenter);

    refresh();
}

BreakView::~BreakView() = default;

const tamble::BreakStep &BreakView::currentStep() const
{
    const auto last = static_cast<qint64>(routine_.steps.size()) - 1;
    return routine_.steps[static_cast<size_t>(std::min(stepIndex_, last))];
}

bool BreakView::onLastStep() const
{
    return stepIndex_ >= static_cast<qint64>(routine_.steps.size()) - 1;
}

double BreakView::stepFraction() const
{
    if (routine_.steps.empty())
        return 0;
    const qint64 seconds = currentStep().seconds;
    return double(seconds - stepLeft_) / double(std::max<qint64>(seconds, 1));
}

void BreakView::tick()
{
    if (finished_)
        return;
    ++elapsed_;
    // A step of n seconds shows n … 1 and ends on its n-th tick; the countdown never shows 0.
    if (stepLeft_ < 2) {
        // The panel closes by itself at the end: say so, as nobody pressed anything.
        if (onLastStep())
            accessibility::announce(this, text("Break finished"));
        advance();
        return;
    }
    --stepLeft_;
    refresh();
}

void BreakView::advance()
{
    if (finished_)
        return;
    if (stepIndex_ + 1 >= static_cast<qint64>(routine_.steps.size())) {
        finish(true);
        return;
    }
    ++stepIndex_;
    stepLeft_ = currentStep().seconds;
    refresh();
    // The new step's texts replace the old ones where the focus is not: they are read out at once.
    accessibility::announce(this, announcement());
}

void BreakView::endBreak()
{
    finish(false);
}

void BreakView::finish(bool completed)
{
    if (finished_)
        return;
    finished_ = true;
    timer_.reset();
    // Both may release the panel that owns this view; copies keep them alive while they run.
    auto done = onDone_;
    auto close = close_;
    if (done)
        done(completed, elapsed_);
    if (close)
        close();
}

QString BreakView::announcement() const
{
    if (routine_.steps.empty())
        return {};
    return accessibility::sentences({counter_->text(), title_->text(), instruction_->text()});
}

void BreakView::refresh()
{
    if (routine_.steps.empty())
        return;
    const tamble::BreakStep &step = currentStep();
    counter_->setText(text("Step %lld of %lld", {stepIndex_ + 1, static_cast<qint64>(routine_.steps.size())}));
    symbol_->setPixmap(style::symbolPixmap(QString::fromStdString(step.symbol), 44, palette().color(QPalette::WindowText)));
    secondsLeft_->setText(text("%lld", {stepLeft_}));
    title_->setText(localizedTitle(step));
    instruction_->setText(localizedInstruction(step));
    nextButton_->setText(onLastStep() ? text("Done") : text("Next step"));
    ring_->setFraction(stepFraction(), !reduceMotion_ && isVisible());
}

void BreakView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!focusWidget())
        nextButton_->setFocus();
    // The first tick comes one second after the view appears.
    if (!timer_ && !finished_)
        timer_ = timers_.repeating(std::chrono::seconds(1), [this] { tick(); });
}

void BreakView::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    timer_.reset();
}

void BreakView::keyPressEvent(QKeyEvent *event)
{
    // Return presses the default button wherever the focus is.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        nextButton_->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vorelo
