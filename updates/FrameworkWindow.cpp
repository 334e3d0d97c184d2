/*
 * Marks a widget with a boolean dynamic property and reads it back. A null widget is ignored and
 * counts as unmarked.
 */
#include "updates/FrameworkWindow.hpp"

#include <QWidget>

namespace vorelo::updates {

namespace {
constexpr const char *markProperty = "vorelo.updateFrameworkWindow";
}

void markFrameworkWindow(QWidget *window)
{
    if (window)
        window->setProperty(markProperty, true);
}

bool isFrameworkWindow(const QWidget *window)
{
    return window && window->property(markProperty).toBool();
}

} // namespace vorelo::updates
