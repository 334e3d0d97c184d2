/*
 * Wires the model to the tray item and to a panel window built on first use: a tray click toggles
 * the panel, an open request shows it under the icon or as a window, and quit ends the
 * application. Launch work is deferred through single-shot timers: starting updates on the next
 * event-loop turn, and opening the welcome window after welcomeDelayMs unless onboarding is done.
 * Dialogs opened from the panel's links are built on demand.
 */
#include "app/interface/TambleApp.hpp"

#include "app/controller/ReminderModel.hpp"
#include "app/interface/AboutDialog.hpp"
#include "app/interface/FocusFilterDialog.hpp"
#include "app/interface/MenuBarItem.hpp"
#include "app/interface/PanelView.hpp"
#include "app/interface/PanelWindow.hpp"
#include "platform/tray/TrayItem.hpp"
#include "bramble/window/MoreAppsView.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace vorelo {

TambleApp::TambleApp(std::unique_ptr<ReminderModel> model, Options options, QObject *parent)
    : QObject(parent), model_(std::move(model)), options_(std::move(options))
{
    // A tray factory is required; the menu-bar item is built from it at once.
    Q_ASSERT(options_.makeTray);
    item_ = std::make_unique<MenuBarItem>(*model_, options_.makeTray());
    if (options_.badge)
        item_->setBadge(options_.badge);
    connect(item_.get(), &MenuBarItem::clicked, this, &TambleApp::togglePanel);
    connect(item_.get(), &MenuBarItem::openRequested, this, &TambleApp::openPanel);
    connect(item_.get(), &MenuBarItem::quitRequested, this, [] { QCoreApplication::quit(); });

    // The update task: background update checks run from launch.
    if (options_.startUpdates)
        QTimer::singleShot(0, this, [this] { options_.startUpdates(); });

    // The welcome task: a first launch opens the welcome window shortly after start.
    if (options_.showSetup) {
        QPointer<ReminderModel> weak(model_.get());
        QTimer::singleShot(options_.welcomeDelayMs, this, [this, weak] {
            // Onboarding is checked when the timer fires, so finishing it before the delay skips
            // the window.
            if (weak && !weak->onboarded())
                options_.showSetup(*weak);
        });
    }
}

TambleApp::~TambleApp() = default;

PanelWindow &TambleApp::panelWindow()
{
    // Built on first use: most of the day Vorelo only ticks, and an idle process should not
    // carry the panel's widgets and charts.
    if (!window_) {
        // The setup link exists only with a showSetup option; the other-apps link is always given
        // a callback.
        SettingsView::Links links;
        if (options_.showSetup)
            links.showSetup = [this] { options_.showSetup(*model_); };
        links.openUrl = options_.openUrl;
        links.showAbout = [this] { showAbout(); };
        links.showFocusFilter = [this] { showFocusFilter(); };
        links.showMoreApps = [] { bramble::MoreAppsView::show(); };
        links.checkForUpdates = options_.checkForUpdates;
        auto *panel = new PanelView(*model_, std::move(links));
        // window_ takes the panel view; the window is kept for the rest of the process once built.
        window_ = std::make_unique<PanelWindow>(panel);
        connect(panel, &PanelView::quitRequested, this, [] { QCoreApplication::quit(); });
    }
    return *window_;
}

void TambleApp::openPanel()
{
    // With a visible tray icon the panel opens at its anchor, otherwise as a standalone window.
    if (item_->isShownInTray())
        panelWindow().showAt(item_->anchor());
    else
        panelWindow().showAsWindow();
}

void TambleApp::togglePanel()
{
    panelWindow().toggleAt(item_->anchor());
}

void TambleApp::showFocusFilter()
{
    // WA_DeleteOnClose deletes the dialog on close and the QPointer then reads null, so the next
    // call builds a fresh one.
    if (!focusFilter_) {
        focusFilter_ = new FocusFilterDialog;
        focusFilter_->setAttribute(Qt::WA_DeleteOnClose);
    }
    focusFilter_->show();
    focusFilter_->raise();
    focusFilter_->activateWindow();
}

void TambleApp::showAbout()
{
    // A new dialog on each call, with no parent, brought to the front.
    auto *about = new AboutDialog;
    about->show();
    about->raise();
    about->activateWindow();
}

} // namespace vorelo
