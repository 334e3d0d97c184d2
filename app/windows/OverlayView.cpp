/*
 * Builds the full-screen break card: a standing figure, a heading, the caller's message, two large
 * buttons and a skip link, centred by stretches and painted over a translucent veil. Each action
 * is moved into its button's click handler and runs through a copy; the spoken announcement joins
 * the heading and message.
 */
#include "app/windows/OverlayView.hpp"

#include "app/style/FocusRing.hpp"
#include "app/style/ViewStyle.hpp"
#include "platform/accessibility/Accessibility.hpp"
#include "platform/texts/Texts.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorelo {

namespace {

// Runs a copy: the action usually closes the window that holds this view.
void run(const OverlayView::Action &action)
{
    // The copy keeps the callable alive even if running it destroys this view and the lambda
    // holding the original; an empty action does nothing.
    if (auto copy = action)
        copy();
}

} // namespace

OverlayView::OverlayView(const QString &message, Action onBreak, Action onStoodUp, Action onSkip, QWidget *parent)
    : QWidget(parent)
{
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(40, 40, 40, 40);
    // Equal stretches above and below the column keep it vertically centred at any screen height.
    outer->addStretch(1);

    auto *column = new QVBoxLayout;
    column->setSpacing(18);
    column->setAlignment(Qt::AlignHCenter);

    auto *symbol = new QLabel(this);
    accessibility::hideDecoration(symbol);
    style::setSymbol(symbol, QStringLiteral("figure.stand"), 64, [](const QPalette &p) { return p.color(QPalette::WindowText); });
    column->addWidget(symbol, 0, Qt::AlignHCenter);

    auto *title = new QLabel(text("Time for a break"), this);
    style::apply(title, style::TextStyle::largeTitleBold, style::Tone::primary);
    column->addWidget(title, 0, Qt::AlignHCenter);

    auto *body = new QLabel(message, this);
    style::apply(body, style::TextStyle::title3, style::Tone::secondary);
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignCenter);
    // Plain text keeps markup-like characters in the message from being read as rich text.
    body->setTextFormat(Qt::PlainText);
    column->addWidget(body);

    auto *row = new QHBoxLayout;
    row->setSpacing(12);
    breakButton_ = style::largeButton(text("Start 1-minute break"), this);
    // Return presses it: the overlay's window hands Return to its default button.
    breakButton_->setDefault(true);
    auto *stoodUp = style::largeButton(text("I stood up"), this);
    row->addStretch(1);
    row->addWidget(breakButton_);
    row->addWidget(stoodUp);
    row->addStretch(1);
    column->addLayout(row);

    auto *skip = style::linkButton(text("Skip for now (Esc)"), this);
    column->addWidget(skip, 0, Qt::AlignHCenter);
    for (QPushButton *button : {breakButton_, stoodUp, skip})
        style::FocusRing::attach(button);

    outer->addLayout(column);
    outer->addStretch(1);
    // Built from the labels' texts, so it matches exactly what the card shows.
    announcement_ = accessibility::sentences({title->text(), body->text()});

    // Each action is moved into a lambda that lives as long as its connection to this view.
    connect(breakButton_, &QPushButton::clicked, this, [onBreak = std::move(onBreak)] { run(onBreak); });
    connect(stoodUp, &QPushButton::clicked, this, [onStoodUp = std::move(onStoodUp)] { run(onStoodUp); });
    connect(skip, &QPushButton::clicked, this, [onSkip = std::move(onSkip)] { run(onSkip); });
}

void OverlayView::paintEvent(QPaintEvent *)
{
    // A thin veil over the desktop rather than an opaque sheet.
    QPainter painter(this);
    QColor veil = palette().color(QPalette::Window);
    // The window colour at 82% opacity lets the desktop show faintly through the card.
    veil.setAlphaF(0.82);
    painter.fillRect(rect(), veil);
}

} // namespace vorelo
