#include "app/controller/KeyableWindow.hpp"

#include <QKeyEvent>
#include <QPushButton>

namespace vorelo {

KeyableWindow::KeyableWindow(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setFocusPolicy(Qt::StrongFocus);
}

QPushButton *KeyableWindow::defaultButton() const
{
    for (QPushButton *button : findChildren<QPushButton *>())
        if (button->isDefault() && button->isVisibleTo(this) && button->isEnabled())
            return button;
    return nullptr;
}

void KeyableWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The focus rests on the window itself, so Return has to reach the default button from here.
        if (QPushButton *button = defaultButton()) {
            event->accept();
            button->click(); // may close and delete this window
            return;
        }
    }
    if (event->key() != Qt::Key_Escape) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Consumed even without an action, so Escape never reaches anything behind the overlay.
    event->accept();
    if (onEscape) {
        auto action = onEscape; // the action may close and delete this window
        action();
    }
}

} // namespace vorelo
