// A build without the update framework's updater: nothing is checked and nothing is shown.
#include "updatebanner/UpdateBannerController.hpp"

namespace vorelo {

namespace {

// Stands in for the updater in a build without the framework. start() returns an error with the
// "other" code, so UpdateBannerController::startUpdater logs one warning. A user's check does
// nothing, and there is no feed to report.
class NoUpdater final : public FrameworkUpdater {
public:
    std::optional<updates::UpdateError> start() override
    {
        // The description is the text that the controller's warning prints after "the updater
        // failed to start".
        return updates::UpdateError{updates::UpdateError::Code::other,
                                    QStringLiteral("this build has no update framework")};
    }
    void checkForUpdates() override {}
    std::optional<QUrl> feedURL() const override { return std::nullopt; }
};

// Stands in for the framework's standard driver. Any update it is shown is dismissed at once, so
// the bar never gets an offer from it. Its other prompts do nothing and never call the reply or
// callback they are handed.
class NoDriver final : public updates::UserDriver {
public:
    void showUpdateFound(const updates::UpdateItem &, const updates::UpdateState &, updates::UpdateReply reply) override
    {
        // The reply is called before the method returns, so whatever waits on the decision hears
        // "dismiss" at once.
        reply(updates::UpdateChoice::dismiss);
    }
    void dismissUpdateInstallation() override {}
    void showUpdatePermissionRequest(const updates::UpdatePermissionRequest &, updates::PermissionReply) override {}
    void showUserInitiatedUpdateCheck(updates::Callback) override {}
    void showUpdateReleaseNotes(const QByteArray &) override {}
    void showUpdateReleaseNotesFailedToDownload(const updates::UpdateError &) override {}
    void showUpdateNotFound(const updates::UpdateError &, updates::Callback) override {}
    void showUpdaterError(const updates::UpdateError &, updates::Callback) override {}
    void showDownloadInitiated(updates::Callback) override {}
    void showDownloadDidReceiveExpectedContentLength(quint64) override {}
    void showDownloadDidReceiveData(quint64) override {}
    void showDownloadDidStartExtractingUpdate() override {}
    void showExtractionReceivedProgress(double) override {}
    void showReadyToInstallAndRelaunch(updates::UpdateReply) override {}
    void showInstallingUpdate(bool, updates::Callback) override {}
    void showUpdateInstalledAndRelaunched(bool, updates::Callback) override {}
};

} // namespace

// Gives the factories that UpdateBannerController::Framework expects, with the same signatures as
// the real build. Both ignore the dictionaries, the driver and the delegate they get. The
// controller still wraps the NoDriver in its UpdateBannerUserDriver.
UpdateBannerController::Framework UpdateBannerController::Framework::standard()
{
    Framework f;
    f.makeStandardDriver = [](const tamble::InfoDictionary &) -> std::unique_ptr<updates::UserDriver> {
        return std::make_unique<NoDriver>();
    };
    f.makeUpdater = [](const tamble::InfoDictionary &, const tamble::InfoDictionary &, updates::UserDriver &,
                       updates::SoftwareUpdaterDelegate *) -> std::unique_ptr<FrameworkUpdater> {
        return std::make_unique<NoUpdater>();
    };
    return f;
}

} // namespace vorelo
