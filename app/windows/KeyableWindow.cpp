#include "app/windows/KeyableWindow.hpp"

#include <QKeyEvent>
#include <QPushButton>

namespace vorelo {

KeyableWindow::KeyableWindow(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    // The window takes the keyboard as any window does; its focus goes to its default button, and
    // keys the buttons leave (Escape, Return) come up to it. Not a Tab stop of its own.
    setFocusPolicy(Qt::NoFocus);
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
        // Return on a button that is not the default one (or with no button focused) comes here.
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
