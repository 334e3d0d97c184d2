/*
 * Fades a top-level window in from opacity 0 to 1, but only on Qt's xcb platform, which is checked
 * once per process.
 */
#include "platform/stacking/WindowFade.hpp"

#include <QGuiApplication>
#include <QPropertyAnimation>
#include <QWidget>

namespace vorelo {

bool canFadeWindows()
{
    static const bool can = QGuiApplication::platformName() == QLatin1String("xcb");
    return can;
}

void fadeIn(QWidget &window, int durationMs)
{
    if (!canFadeWindows())
        return;
    window.setWindowOpacity(0);
    auto *fade = new QPropertyAnimation(&window, "windowOpacity", &window);
    fade->setDuration(durationMs);
    fade->setStartValue(0.0);
    fade->setEndValue(1.0);
    // Deleted when it stops, or earlier with its parent window.
    fade->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace vorelo
