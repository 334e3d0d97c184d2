#pragma once
#include <QImage>
#include <QString>

namespace vorelo {

// The launcher badge on the tray icon: the label in white on a red disc in the top-right corner,
// widening into a pill for longer labels.
void drawTrayBadge(QImage &icon, const QString &label);

} // namespace vorelo
