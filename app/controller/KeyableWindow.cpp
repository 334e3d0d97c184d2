#include "app/controller/KeyableWindow.hpp"

#include <QKeyEvent>

namespace vorelo {

KeyableWindow::KeyableWindow(QWidget *parent) : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setFocusPolicy(Qt::StrongFocus);
}

void KeyableWindow::keyPressEvent(QKeyEvent *event)
{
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
