#pragma once
#include "kit/InfoDictionary.hpp"
#include "updatebanner/FrameworkUpdater.hpp"
#include "updatebanner/UpdateBannerUserDriver.hpp"

#include <QObject>
#include <functional>
#include <memory>

namespace vorelo::updates {
class SoftwareUpdaterDelegate;
}

namespace vorelo {

class UpdateBanner;

// Creates the update framework's updater with the bar's user driver and starts it.
class UpdateBannerController : public QObject {
    Q_OBJECT
public:
    // How the framework's parts are made; tests make stand-ins.
    struct Framework {
        std::function<std::unique_ptr<updates::UserDriver>(const tamble::InfoDictionary &hostBundle)> makeStandardDriver;
        std::function<std::unique_ptr<FrameworkUpdater>(const tamble::InfoDictionary &hostBundle,
                                                        const tamble::InfoDictionary &applicationBundle,
                                                        updates::UserDriver &userDriver,
                                                        updates::SoftwareUpdaterDelegate *delegate)>
            makeUpdater;
        // The real framework: its standard driver and its updater.
        static Framework standard();
    };

    UpdateBannerController(bool startingUpdater, updates::SoftwareUpdaterDelegate *updaterDelegate, UpdateBanner &banner,
                           Framework framework, const tamble::InfoDictionary &bundle);
    ~UpdateBannerController() override;

    void startUpdater();
    // A check on the user's behalf.
    void checkForUpdates();

    FrameworkUpdater &updater() { return *updater_; }
    UpdateBannerUserDriver &userDriver() { return *userDriver_; }

private:
    std::unique_ptr<UpdateBannerUserDriver> userDriver_;
    std::unique_ptr<FrameworkUpdater> updater_;
};

} // namespace vorelo
