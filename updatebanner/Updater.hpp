#pragma once
#include "kit/InfoDictionary.hpp"
#include "updatebanner/UpdateBannerController.hpp"

#include <QObject>
#include <functional>
#include <memory>

class QMessageBox;

namespace vorelo {

class UpdateBanner;

// The application's one entry to software updates: creating it starts the update framework with
// the bar's user driver; checkForUpdates() serves "Check for Updates…" and first asks the feed
// whether it answers at all, so that a gone feed reads as up to date and an unreachable one as a
// connection problem, both in the application's own alert.
class Updater : public QObject {
    Q_OBJECT
public:
    enum class Probe { reachable, gone, failed };

    struct Services {
        const tamble::InfoDictionary *bundle = nullptr;
        UpdateBanner *banner = nullptr;
        UpdateBannerController::Framework framework;
        // Shows the alert modally; by default raised and made active first.
        std::function<void(QMessageBox &)> runAlert;
        int probeTimeoutMs = 15'000;
    };

    explicit Updater(Services services, QObject *parent = nullptr);
    ~Updater() override;

    // The process's updater with the real framework, created on first use.
    static Updater &shared();

    void checkForUpdates();
    bool isChecking() const { return checking_; }
    // How long the feed's probe may take.
    int probeTimeoutMs() const { return services_.probeTimeoutMs; }
    UpdateBannerController &controller() { return *controller_; }

    // Raises and activates the alert, then runs it.
    static void runAlertRaised(QMessageBox &box);

signals:
    // A probe's outcome arrived and its follow-up ran.
    void checkFinished(Updater::Probe outcome);

private:
    void probeFeed(const QUrl &feed, std::function<void(Probe)> done);
    void finishCheck(Probe outcome);
    QString appName() const;
    QString appVersion() const;
    void showAlert(const QString &message, const QString &information);

    Services services_;
    std::unique_ptr<UpdateBannerController> controller_;
    bool checking_ = false;
};

} // namespace vorelo
