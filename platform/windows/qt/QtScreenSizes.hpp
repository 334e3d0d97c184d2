#pragma once
#include <QSizeF>
#include <vector>

namespace vorelo {

// The size of every screen of the application, in screen-list order, in device pixels (the unit of
// X11 window geometry). Empty without a QGuiApplication.
std::vector<QSizeF> qtScreenSizes();

} // namespace vorelo
