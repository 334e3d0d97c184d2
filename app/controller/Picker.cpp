#include "app/controller/Picker.hpp"

#include <QWheelEvent>

namespace vorelo {

Picker::Picker(QWidget *parent) : QComboBox(parent)
{
    // A wheel turn must not take the focus either, or the keys meant for the form would go here.
    setFocusPolicy(Qt::StrongFocus);
}

void Picker::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}

} // namespace vorelo
