/*
 * A widget that shows a caller-formatted label for an integer, with − and + buttons beside it. A
 * button press only emits stepped with the neighbouring value; the shown value changes when the
 * owner calls setValue, which runs refresh. Refresh recomputes the label, enables each button, and
 * renames the accessible names from the same text.
 */
#include "app/style/Stepper.hpp"

#include "app/style/ViewStyle.hpp"
#include "platform/accessibility/Accessibility.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <algorithm>

namespace vorelo {

Stepper::Stepper(std::function<QString(qint64)> label, qint64 minimum, qint64 maximum, QWidget *parent)
    : QWidget(parent), labelFor_(std::move(label)), minimum_(minimum), maximum_(maximum), value_(minimum),
      label_(new QLabel(this)), minus_(new QToolButton(this)), plus_(new QToolButton(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // A long label wraps, and the buttons keep their place beside it.
    label_->setWordWrap(true);
    layout->addWidget(label_, 1);
    minus_->setText(QStringLiteral("−"));
    plus_->setText(QStringLiteral("+"));
    minus_->setObjectName(QStringLiteral("decrement"));
    plus_->setObjectName(QStringLiteral("increment"));
    layout->addWidget(minus_);
    layout->addWidget(plus_);
    // Clicks on a disabled button never arrive, but decrement and increment check the bounds
    // themselves as well, since they are public.
    connect(minus_, &QToolButton::clicked, this, &Stepper::decrement);
    connect(plus_, &QToolButton::clicked, this, &Stepper::increment);
    refresh();
}

void Stepper::setValue(qint64 value)
{
    value_ = value;
    refresh();
}

QString Stepper::labelText() const
{
    return label_->text();
}

void Stepper::decrement()
{
    if (canDecrement())
        emit stepped(std::clamp(value_ - 1, minimum_, maximum_));
}

void Stepper::increment()
{
    if (canIncrement())
        emit stepped(std::clamp(value_ + 1, minimum_, maximum_));
}

void Stepper::refresh()
{
    const QString text = labelFor_(value_);
    // Skipping an identical text avoids a relayout of the wrapping label.
    if (label_->text() != text)
        label_->setText(text);
    // Each button is enabled only while a step in its direction stays within the range.
    minus_->setEnabled(canDecrement());
    plus_->setEnabled(canIncrement());
    // The panel refreshes every second: only a new value is told.
    accessibility::setName(this, text);
    style::nameStepButtons(minus_, plus_, text);
}

} // namespace vorelo
