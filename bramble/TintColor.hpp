#pragma once
#include <QColor>
#include <QString>

namespace bramble {

// The colour of a catalogue tint name; blue for "blue" and for any name it does not know.
QColor tintColor(const QString &name);

} // namespace bramble
