/*
 * Builds the update framework's updater behind the bar's user driver, and starts it when asked.
 * The user driver wraps the framework's standard driver. The updater talks only to that wrapper,
 * so each prompt goes through the bar first.
 */
#include "updatebanner/UpdateBannerController.hpp"

#include <QtGlobal>

namespace vorelo {

// userDriver_ is declared first, so it is built first: makeUpdater takes a reference to it. The
// same bundle serves as host and application dictionary.
UpdateBannerController::UpdateBannerController(bool startingUpdater, updates::SoftwareUpdaterDelegate *updaterDelegate,
                                               UpdateBanner &banner, Framework framework,
                                               const tamble::InfoDictionary &bundle)
    : userDriver_(std::make_unique<UpdateBannerUserDriver>(framework.makeStandardDriver(bundle), banner, bundle)),
      updater_(framework.makeUpdater(bundle, bundle, *userDriver_, updaterDelegate))
{
    if (startingUpdater)
        startUpdater();
}

UpdateBannerController::~UpdateBannerController() = default;

void UpdateBannerController::startUpdater()
{
    // A failed start is only logged. The updater is kept, and checkForUpdates() still forwards to
    // it.
    if (const auto error = updater_->start())
        qWarning("UpdateBannerController: the updater failed to start: %s", qUtf8Printable(error->localizedDescription));
}

void UpdateBannerController::checkForUpdates()
{
    updater_->checkForUpdates();
}

} // namespace vorelo
