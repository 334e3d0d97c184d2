#include "app/windows/PromptView.hpp"

#include "app/style/FocusRing.hpp"
#include "app/style/ViewStyle.hpp"
#include "platform/accessibility/Accessibility.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace vorelo {

namespace {
// Room either side of a button's title: the widest the row allows up to `roomyPadding`, never
// below `tightPadding`.
constexpr int roomyPadding = 12;
constexpr int tightPadding = 4;
constexpr int buttonSpacing = 8;
} // namespace

PromptView::PromptView(const QString &title, const QString &message, const QList<Action> &actions, QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(320);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(8);
    column->setContentsMargins(14, 14, 14, 14);

    auto *heading = new QLabel(title, this);
    heading->setTextFormat(Qt::PlainText);
    style::apply(heading, style::TextStyle::headline, style::Tone::primary);
    column->addWidget(heading);

    auto *body = new QLabel(message, this);
    body->setTextFormat(Qt::PlainText);
    body->setWordWrap(true);
    style::apply(body, style::TextStyle::callout, style::Tone::secondary);
    column->addWidget(body);

    auto *row = new QHBoxLayout;
    row->setSpacing(buttonSpacing);
    QList<QPushButton *> buttons;
    int titles = 0;
    for (const Action &action : actions) {
        auto *button = new QPushButton(action.title, this);
        button->setAutoDefault(false);
        style::FocusRing::attach(button);
        // A copy runs: the action closes the prompt that holds this button.
        connect(button, &QPushButton::clicked, this, [run = action.run] {
            if (auto copy = run)
                copy();
        });
        row->addWidget(button);
        buttons << button;
        titles += button->fontMetrics().horizontalAdvance(action.title);
    }
    row->addStretch(1);
    column->addLayout(row);
    // At the top by a stretch, not by the layout's alignment: an aligned layout is given the height its
    // text needs at its preferred width, not at the width it gets, and a longer text was cut.
    column->addStretch(1);
    // Styles widen a short title to a minimum width and give a long one a thin margin; every button
    // here gets the same room beside its title instead, as much as the panel's width allows.
    if (!buttons.isEmpty()) {
        const int width = maximumWidth() - column->contentsMargins().left() - column->contentsMargins().right();
        const int spare = width - titles - buttonSpacing * int(buttons.size() - 1);
        const int padding = std::clamp(spare / int(2 * buttons.size()), tightPadding, roomyPadding);
        for (QPushButton *button : buttons)
            button->setFixedWidth(button->fontMetrics().horizontalAdvance(button->text()) + 2 * padding);
    }
    announcement_ = accessibility::sentences({title, message});
}

} // namespace vorelo
