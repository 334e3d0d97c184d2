#include "platform/stacking/HiddenWindow.hpp"

#include <QHideEvent>
#include <QTimer>
#include <QWidget>

namespace vorelo {

void releaseWhenHidden(QWidget &window, const QHideEvent &event, std::function<void()> release)
{
    if (event.spontaneous())
        return;
    // Not now: Qt is still hiding it.
    QTimer::singleShot(0, &window, [&window, release = std::move(release)] {
        if (window.isHidden())
            release();
    });
}

} // namespace vorelo
