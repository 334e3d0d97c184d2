#include "updatebanner/Updater.hpp"

#include "platform/bundleinfo/BundleInfo.hpp"
#include "platform/texts/Texts.hpp"
#include "updatebanner/UpdateBanner.hpp"
#include "updates/SoftwareUpdater.hpp"

#include <QMessageBox>
#include <QPushButton>

namespace vorelo {

Updater::Updater(Services services, QObject *parent)
    : QObject(parent), services_(std::move(services))
{
    if (!services_.bundle)
        services_.bundle = &mainBundleInfo();
    if (!services_.banner)
        services_.banner = &UpdateBanner::shared();
    if (!services_.runAlert)
        services_.runAlert = &Updater::runAlertRaised;
    controller_ = std::make_unique<UpdateBannerController>(true, nullptr, *services_.banner,
                                                           std::move(services_.framework), *services_.bundle);
}

Updater::~Updater() = default;

void Updater::checkForUpdates()
{
    if (checking_)
        return; // a press while a probe runs is dropped
    const auto feed = controller_->updater().feedURL();
    if (!feed) {
        controller_->checkForUpdates();
        return;
    }
    checking_ = true;
    probeFeed(*feed, [this](Probe outcome) { finishCheck(outcome); });
}

void Updater::probeFeed(const QUrl &feed, std::function<void(Probe)> done)
{
    // Through the framework, whose network is loaded on first use.
    controller_->updater().probe(feed, services_.probeTimeoutMs, [done = std::move(done)](std::optional<int> status) {
        // No status: not sent, timed out, or not an HTTP answer.
        if (!status)
            return done(Probe::failed);
        const int code = *status;
        if ((code >= 200 && code <= 299) || code == 405 || code == 501)
            return done(Probe::reachable);
        if (code == 404 || code == 410)
            return done(Probe::gone);
        done(Probe::failed);
    });
}

void Updater::finishCheck(Probe outcome)
{
    checking_ = false;
    switch (outcome) {
    case Probe::reachable:
        // A check the user started: what it finds opens in the framework's window, never the bar.
        controller_->checkForUpdates();
        break;
    case Probe::gone:
        showAlert(text("You’re up to date"),
                  text("%@ %@ is the newest version. %@ checks for updates on its own and will let you know when "
                       "there’s a new one.",
                       {appName(), appVersion(), appName()}));
        break;
    case Probe::failed:
        // A failure that is not the network's: the updater's helper was upgraded under it.
        if (controller_->updater().needsRestart())
            showAlert(text("Couldn’t check for updates"), updates::SoftwareUpdater::restartText(appName()));
        else
            showAlert(text("Couldn’t check for updates"),
                      text("Check your internet connection and try again. %@ also checks on its own about once a day.",
                           {appName()}));
        break;
    }
    emit checkFinished(outcome);
}

QString Updater::appName() const
{
    for (const char *key : {bundlekeys::displayName, bundlekeys::name})
        if (const auto name = tamble::infoString(*services_.bundle, key))
            return QString::fromStdString(*name);
    return QStringLiteral("This app");
}

QString Updater::appVersion() const
{
    return bundleString(*services_.bundle, bundlekeys::shortVersion);
}

void Updater::showAlert(const QString &message, const QString &information)
{
    QMessageBox box(QMessageBox::Information, appName(), message, QMessageBox::Ok);
    box.setInformativeText(information);
    box.button(QMessageBox::Ok)->setText(text("OK"));
    services_.runAlert(box);
}

void Updater::runAlertRaised(QMessageBox &box)
{
    // Vorelo lives in the tray: without this the alert could open behind the user's windows.
    box.show();
    box.raise();
    box.activateWindow();
    box.exec();
}

} // namespace vorelo
