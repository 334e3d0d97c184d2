#pragma once
#include <QCoreApplication>
#include <QEvent>
#include <QPushButton>
#include <QWidget>

namespace vorelo::testing {

// The button with this title inside widget, or null.
inline QPushButton *buttonTitled(const QWidget *widget, const QString &title)
{
    if (!widget)
        return nullptr;
    for (auto *button : widget->findChildren<QPushButton *>())
        if (button->text() == title)
            return button;
    return nullptr;
}

// Deletes the windows that were let go with deleteLater.
inline void flushDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace vorelo::testing
