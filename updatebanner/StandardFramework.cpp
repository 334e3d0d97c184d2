// The real update framework behind the controller; only the program links it.
#include "updatebanner/UpdateBannerController.hpp"
#include "updates/SoftwareUpdater.hpp"
#include "updates/StandardUserDriver.hpp"

namespace vorelo {

namespace {

// Owns an updates::SoftwareUpdater and forwards each FrameworkUpdater call to it one to one. The
// controller and the tests then reach the real updater through the same interface.
class SoftwareUpdaterHandle final : public FrameworkUpdater {
public:
    // The driver is held by reference for the updater's life. In UpdateBannerController,
    // userDriver_ is declared before updater_, so the driver is destroyed after this handle.
    SoftwareUpdaterHandle(const tamble::InfoDictionary &host, const tamble::InfoDictionary &app,
                          updates::UserDriver &driver, updates::SoftwareUpdaterDelegate *delegate)
        : updater_(host, app, driver, delegate)
    {
    }
    std::optional<updates::UpdateError> start() override { return updater_.start(); }
    void checkForUpdates() override { updater_.checkForUpdates(); }
    std::optional<QUrl> feedURL() const override { return updater_.feedURL(); }
    void probe(const QUrl &url, int timeoutMs, std::function<void(std::optional<int>)> answered) override
    {
        // The callback is moved into the updater, which calls it later, once the HEAD request is
        // answered or gives up.
        updater_.probe(url, timeoutMs, std::move(answered));
    }
    bool needsRestart() const override { return updater_.needsRestart(); }

private:
    updates::SoftwareUpdater updater_;
};

} // namespace

// The real factories. The host dictionary builds the framework's standard driver, which the
// controller then puts behind the bar's user driver.
UpdateBannerController::Framework UpdateBannerController::Framework::standard()
{
    Framework f;
    f.makeStandardDriver = [](const tamble::InfoDictionary &host) -> std::unique_ptr<updates::UserDriver> {
        return std::make_unique<updates::StandardUserDriver>(host);
    };
    // The controller passes the same bundle as both host and application dictionary, and its own
    // user driver as driver.
    f.makeUpdater = [](const tamble::InfoDictionary &host, const tamble::InfoDictionary &app,
                       updates::UserDriver &driver, updates::SoftwareUpdaterDelegate *delegate) -> std::unique_ptr<FrameworkUpdater> {
        return std::make_unique<SoftwareUpdaterHandle>(host, app, driver, delegate);
    };
    return f;
}

} // namespace vorelo
