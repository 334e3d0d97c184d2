#include "app/windows/PromptView.hpp"

#include "app/style/ViewStyle.hpp"
#include "platform/accessibility/Accessibility.hpp"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorelo {

PromptView::PromptView(const QString &title, const QString &message, const QList<Action> &actions, QWidget *parent)
    : QWidget(parent)
{
    setFixedWidth(320);
    auto *column = new QVBoxLayout(this);
    column->setSpacing(8);
    column->setContentsMargins(14, 14, 14, 14);
    column->setAlignment(Qt::AlignLeft | Qt::AlignTop);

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
    for (const Action &action : actions) {
        auto *button = new QPushButton(action.title, this);
        button->setAutoDefault(false);
        // A copy runs: the action closes the prompt that holds this button.
        connect(button, &QPushButton::clicked, this, [run = action.run] {
            if (auto copy = run)
                copy();
        });
        row->addWidget(button);
    }
    row->addStretch(1);
    column->addLayout(row);
    announcement_ = accessibility::sentences({title, message});
}

} // namespace vorelo
