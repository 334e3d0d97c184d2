#pragma once
#include <QWidget>

#include "platform/clock/Clock.hpp"
#include "widget/Entry.hpp"
#include "widget/WidgetFamily.hpp"

namespace vorelo {

class TodayWidgetView;

// The widget on the desktop: a small frameless window below the others, on every virtual desktop,
// out of the taskbar and the pager, showing the latest entry.
class DesktopWindow : public QWidget {
    Q_OBJECT
public:
    DesktopWindow(WidgetFamily family, const Clock &clock, QWidget *parent = nullptr);

    static QSize familySize(WidgetFamily family);

    // Replaces what is shown by a view of this entry.
    void showEntry(const Entry &entry);
    TodayWidgetView *view() const { return view_; }

    // The X11 window role that marks our widget windows, so each instance finds the others.
    static constexpr const char *windowRole = "vorelo-today-widget";

    // Places the window in the top-right corner of the primary screen, beside any widget windows
    // already there, and shows it.
    void present();

private:
    void applyDesktopHints();
    // Where the other widget windows are on screen, in device-independent pixels.
    QList<QRect> otherWidgets() const;

    WidgetFamily family_;
    const Clock &clock_;
    TodayWidgetView *view_ = nullptr;
};

} // namespace vorelo
