#pragma once
#include "app/interface/MenuBarLabel.hpp"

#include <QObject>
#include <QPointer>
#include <QRect>

class QSystemTrayIcon;

namespace vorelo {

class LauncherBadge;
class ReminderModel;

// The menu-bar item on a Linux desktop: a tray icon (StatusNotifierItem, or XEmbed where no watcher
// runs) drawn from MenuBarLabel, with the accessibility label as its tooltip. The icon is drawn
// again only when the label's content changes.
class MenuBarItem : public QObject {
    Q_OBJECT
public:
    explicit MenuBarItem(ReminderModel &model, QObject *parent = nullptr);
    ~MenuBarItem() override;

    // Whether a tray shows the item now.
    bool isShownInTray() const;
    // The icon's place on screen, or (when the tray does not tell) a small square at the pointer.
    QRect anchor() const;

    // Draws the launcher badge's label on the icon too, from now on.
    void setBadge(LauncherBadge *badge);

    // How many times the icon was drawn, so that idle cost stays visible in tests.
    int renders() const { return renders_; }
    QSystemTrayIcon &trayIcon() { return *tray_; }

signals:
    void clicked();

private:
    void apply(const MenuBarLabel::Content &content);

    MenuBarLabel label_;
    QSystemTrayIcon *tray_;
    QPointer<LauncherBadge> badge_;
    int renders_ = 0;
};

} // namespace vorelo
