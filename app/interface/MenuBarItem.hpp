#pragma once
#include "app/interface/MenuBarLabel.hpp"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <memory>

namespace vorelo {

class LauncherBadge;
class ReminderModel;
class TrayItem;

// The menu-bar item on a Linux desktop: the tray item showing MenuBarLabel's content, the
// countdown as its label where the tray shows one, the accessibility label and the countdown as its
// tooltip. The face is given again only when the label's content changes. Hosts that show only a
// menu of the item's own get one with the panel's own choices: open it, and Quit.
class MenuBarItem : public QObject {
    Q_OBJECT
public:
    MenuBarItem(ReminderModel &model, std::unique_ptr<TrayItem> tray, QObject *parent = nullptr);
    ~MenuBarItem() override;

    // Whether a tray shows the item now.
    bool isShownInTray() const;
    // The item's place on screen, or (when the tray does not tell) a small square at the pointer.
    QRect anchor() const;

    // Draws the launcher badge's label on the tray icon too, from now on.
    void setBadge(LauncherBadge *badge);

    // How many times the face was given to the tray, so that idle cost stays visible in tests.
    int renders() const { return renders_; }
    TrayItem &tray() { return *tray_; }

signals:
    void clicked();
    // The item's menu: open the panel; quit the application.
    void openRequested();
    void quitRequested();

private:
    void apply(const MenuBarLabel::Content &content);

    MenuBarLabel label_;
    std::unique_ptr<TrayItem> tray_;
    QPointer<LauncherBadge> badge_;
    int renders_ = 0;
};

} // namespace vorelo
