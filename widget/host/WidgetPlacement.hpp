#pragma once
#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

namespace vorelo {

// Where a new widget window goes so that widgets already on the desktop stay in view: the
// top-right corner of the work area, else the nearest free place to the left of the widgets in that
// row, else a row further down.
class WidgetPlacement {
public:
    WidgetPlacement() = delete;

    static constexpr int margin = 24; // from the edges of the work area
    static constexpr int gap = 16;    // between widgets

    static QPoint place(QSize size, const QRect &area, const QList<QRect> &taken);
};

} // namespace vorelo
