#pragma once

class QWidget;

namespace vorelo::updates {

// The updater's windows carry a mark so that the application can tell them from its own.
void markFrameworkWindow(QWidget *window);
bool isFrameworkWindow(const QWidget *window);

} // namespace vorelo::updates
