#include "app/interface/TambleApp.hpp"

#include "app/controller/ReminderModel.hpp"
#include "app/interface/AboutDialog.hpp"
#include "app/interface/MenuBarItem.hpp"
#include "app/interface/PanelView.hpp"
#include "app/interface/PanelWindow.hpp"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace vorelo {

TambleApp::TambleApp(std::unique_ptr<ReminderModel> model, Options options, QObject *parent)
    : QObject(parent), model_(std::move(model)), options_(std::move(options))
{
    SettingsView::Links links;
    if (options_.showSetup)
        links.showSetup = [this] { options_.showSetup(*model_); };
    links.openUrl = options_.openUrl;
    links.showAbout = [this] { showAbout(); };
    panel_ = new PanelView(*model_, std::move(links));
    window_ = std::make_unique<PanelWindow>(panel_);
    connect(panel_, &PanelView::quitRequested, this, [] { QCoreApplication::quit(); });

    item_ = std::make_unique<MenuBarItem>(*model_);
    connect(item_.get(), &MenuBarItem::clicked, this, &TambleApp::togglePanel);

    // The welcome task: a first launch opens the welcome window shortly after start.
    if (options_.showSetup) {
        QPointer<ReminderModel> weak(model_.get());
        QTimer::singleShot(options_.welcomeDelayMs, this, [this, weak] {
            if (weak && !weak->onboarded())
                options_.showSetup(*weak);
        });
    }
}

TambleApp::~TambleApp() = default;

void TambleApp::openPanel()
{
    if (item_->isShownInTray())
        window_->showAt(item_->anchor());
    else
        window_->showAsWindow();
}

void TambleApp::togglePanel()
{
    window_->toggleAt(item_->anchor());
}

void TambleApp::showAbout()
{
    auto *about = new AboutDialog;
    about->show();
    about->raise();
    about->activateWindow();
}

} // namespace vorelo
