#pragma once
#include <QObject>
#include <functional>
#include <memory>

namespace vorelo {

class LauncherBadge;
class MenuBarItem;
class PanelWindow;
class ReminderModel;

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

    std::unique_ptr<ReminderModel> model_;
    Options options_;
    std::unique_ptr<PanelWindow> window_;
    std::unique_ptr<MenuBarItem> item_;
};

} // namespace vorelo
