/*
 * Lists the application's screen sizes, each converted from logical units to device pixels.
 */
#include "platform/windows/qt/QtScreenSizes.hpp"

#include <QGuiApplication>
#include <QScreen>

namespace vorelo {

std::vector<QSizeF> qtScreenSizes()
{
    std::vector<QSizeF> sizes;
    // Without a GUI application there are no screens to ask, so the list is empty.
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return sizes;
    for (const QScreen *screen : QGuiApplication::screens())
        sizes.push_back(QSizeF(screen->geometry().size()) * screen->devicePixelRatio());
    return sizes;
}

} // namespace vorelo
