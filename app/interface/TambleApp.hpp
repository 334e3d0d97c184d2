#pragma once
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace vorelo {

class FocusFilterDialog;
class LauncherBadge;
class MenuBarItem;
class PanelWindow;
class ReminderModel;
class TrayItem;

// The application: it owns the one controller for the life of the process, shows the menu-bar
// item with its panel, and at launch opens the first-run welcome window unless onboarding was
// completed.
class TambleApp : public QObject {
    Q_OBJECT
public:
    struct Options {
        // Opens (or brings forward) the first-run welcome window.
        std::function<void(ReminderModel &)> showSetup;
        std::function<void(const QString &url)> openUrl;
        // Makes the tray item (the desktop's own, or a double in tests).
        std::function<std::unique_ptr<TrayItem>()> makeTray;
        // How long after launch the welcome window opens.
        int welcomeDelayMs = 600;
        // Starts the software-update framework (at launch), and a check on the user's behalf.
        std::function<void()> startUpdates;
        std::function<void()> checkForUpdates;
        // The launcher badge, also drawn on the tray icon.
        LauncherBadge *badge = nullptr;
    };

    TambleApp(std::unique_ptr<ReminderModel> model, Options options, QObject *parent = nullptr);
    ~TambleApp() override;

    ReminderModel &model() { return *model_; }
    PanelWindow &panelWindow();
    MenuBarItem &menuBarItem() { return *item_; }

    // Opens the panel: under the tray icon, or as a small window when no tray shows the item.
    void openPanel();
    void togglePanel();

private:
    void showAbout();
    // One window at a time, in front when asked for again.
    void showFocusFilter();

    std::unique_ptr<ReminderModel> model_;
    Options options_;
    std::unique_ptr<PanelWindow> window_;
    std::unique_ptr<MenuBarItem> item_;
    QPointer<FocusFilterDialog> focusFilter_;
};

} // namespace vorelo
