/*
 * Decides whether a found update goes to the bar or to the framework's standard driver, and passes
 * every other callback on to the standard driver. showUpdateFound asks UpdateBannerLogic for a
 * route; on the bar route it keeps the item, state and reply in held_ and shows an offer built by
 * makeOffer. The bar's choice comes back through handle, which empties held_ and then answers the
 * reply or hands it to the standard driver. An install from the bar stores the bar's last frame in
 * installFrame_, and passOn centres the framework's windows on that frame when a later call opens
 * or resizes them. A standard-route find and dismissUpdateInstallation drop a held update without
 * answering it.
 */
#include "updatebanner/UpdateBannerUserDriver.hpp"

#include "platform/bundleinfo/BundleInfo.hpp"
#include "updatebanner/UpdateBannerHost.hpp"

#include <QPointer>

namespace vorelo {

using namespace updates;

UpdateBannerUserDriver::UpdateBannerUserDriver(std::unique_ptr<UserDriver> standard, UpdateBanner &banner,
                                               const tamble::InfoDictionary &bundle)
    : standard_(std::move(standard)), banner_(banner), bundle_(bundle)
{
}

UpdateBannerUserDriver::~UpdateBannerUserDriver() = default;

void UpdateBannerUserDriver::showUpdateFound(const UpdateItem &item, const UpdateState &state, UpdateReply reply)
{
    // A bar that does not attach to windows counts as having one. Otherwise the host must find a
    // window to carry the bar, or the route falls to the standard window.
    const bool hasWindow = banner_.attachesToWindows() ? banner_.host().pickWindow() != nullptr : true;
    const auto route = UpdateBannerLogic::route(state.userInitiated, item.isCritical, item.isInformationOnly,
                                                banner_.isEnabled(), hasWindow);
    if (route == UpdateBannerRoute::standard) {
        // A newer find ends what the bar holds whichever way it goes: the framework has dropped the
        // held reply, so a bar left waiting for a window would answer nothing.
        dropHeld();
        // The badge tells of the update waiting in the framework's window.
        if (!state.userInitiated)
            banner_.setBadge();
        standard_->showUpdateFound(item, state, std::move(reply));
        return;
    }
    // A newer find replaces the held one, whose reply is never answered.
    held_ = Held{item, state, std::move(reply)};
    // The choice may arrive after this driver is gone. The QObject guard turns such a late
    // callback into a no-op.
    QPointer<UpdateBannerUserDriver> self(this);
    banner_.show(makeOffer(item, state), [self](UpdateBannerChoice choice) {
        if (self)
            self->handle(choice);
    });
}

// Fills the bar's values from the item, the state and the application's bundle dictionary.
UpdateBanner::Offer UpdateBannerUserDriver::makeOffer(const UpdateItem &item, const UpdateState &state) const
{
    UpdateBanner::Offer offer;
    offer.appName = UpdateBanner::appName(bundle_);
    offer.version = item.displayVersion;
    offer.currentVersion = bundleString(bundle_, bundlekeys::shortVersion);
    offer.notes = UpdateBannerLogic::cleanReleaseNotes(item.itemDescription, item.itemDescriptionFormat);
    // Prefers the release notes URL and falls back to the full release notes URL when the first is
    // unset.
    offer.notesURL = item.releaseNotesURL ? item.releaseNotesURL : item.fullReleaseNotesURL;
    // Any stage other than downloaded or installing is shown as not downloaded.
    offer.stage = state.stage == UpdateState::downloaded   ? UpdateBannerStage::downloaded
                  : state.stage == UpdateState::installing ? UpdateBannerStage::installing
                                                           : UpdateBannerStage::notDownloaded;
    return offer;
}

void UpdateBannerUserDriver::handle(UpdateBannerChoice choice)
{
    if (!held_)
        return; // late or repeated: the reply was answered, dropped or handed on already
    // The hold is emptied before the reply runs, so anything the reply sets off, such as a new
    // find, starts from an empty hold and is not overwritten afterwards.
    Held held = std::move(*held_);
    held_.reset();
    switch (choice) {
    case UpdateBannerChoice::install:
        // Keeps the bar window's frame so that passOn can place the framework's install windows
        // over it.
        installFrame_ = banner_.lastFrame();
        held.reply(UpdateChoice::install);
        return;
    case UpdateBannerChoice::later:
        // The other choices clear the frame, so later framework windows stay where they open.
        installFrame_.reset();
        held.reply(UpdateChoice::dismiss);
        return;
    case UpdateBannerChoice::skip:
        installFrame_.reset();
        held.reply(UpdateChoice::skip);
        return;
    case UpdateBannerChoice::showFullWindow:
        installFrame_.reset();
        // The still unanswered reply goes to the standard driver along with the held item, which
        // then shows its own window and brings it forward when it can.
        standard_->showUpdateFound(held.item, held.state, std::move(held.reply));
        if (standard_->supportsShowUpdateInFocus())
            standard_->showUpdateInFocus();
        return;
    }
}

void UpdateBannerUserDriver::showUpdateInFocus()
{
    // While the bar holds an update, bringing it into focus is reported as the bar's
    // showFullWindow choice. Otherwise the request goes to the standard driver if it supports it.
    if (held_)
        banner_.choose(UpdateBannerChoice::showFullWindow);
    else if (standard_->supportsShowUpdateInFocus())
        standard_->showUpdateInFocus();
}

void UpdateBannerUserDriver::dropHeld()
{
    // With nothing held it returns early, so a badge set for the framework's window stays.
    if (!held_)
        return;
    held_.reset();
    banner_.setOffer(std::nullopt);
    banner_.setHandler(nullptr);
    banner_.host().stop();
    banner_.clearBadge();
}

void UpdateBannerUserDriver::dismissUpdateInstallation()
{
    // dropHeld clears the badge only when something was held, so the badge is cleared again on the
    // next line.
    dropHeld();
    installFrame_.reset();
    // Also takes away a badge set for the framework's own window.
    banner_.clearBadge();
    standard_->dismissUpdateInstallation();
}

void UpdateBannerUserDriver::passOn(const std::function<void()> &call, bool opensWindow)
{
    // The framework's windows grow as they fill in (a progress line appearing): one that the call
    // resized or opened is centred again where the bar was. A window only moved by the user stays.
    const auto before = UpdateBannerHost::updaterWindowSizes();
    call();
    // Download start, extraction start and ready-to-install pass opensWindow, so they centre even
    // when no size changed.
    if (installFrame_ && (opensWindow || UpdateBannerHost::updaterWindowSizes() != before))
        UpdateBannerHost::centerUpdaterWindows(*installFrame_);
}

void UpdateBannerUserDriver::showUpdatePermissionRequest(const UpdatePermissionRequest &request, PermissionReply reply)
{
    // The lambdas capture by reference. passOn runs the call before it returns, so the captured
    // arguments still exist when it runs.
    passOn([&] { standard_->showUpdatePermissionRequest(request, std::move(reply)); });
}

void UpdateBannerUserDriver::showUserInitiatedUpdateCheck(Callback cancel)
{
    passOn([&] { standard_->showUserInitiatedUpdateCheck(std::move(cancel)); });
}

void UpdateBannerUserDriver::showUpdateReleaseNotes(const QByteArray &notes)
{
    passOn([&] { standard_->showUpdateReleaseNotes(notes); });
}

void UpdateBannerUserDriver::showUpdateReleaseNotesFailedToDownload(const UpdateError &error)
{
    passOn([&] { standard_->showUpdateReleaseNotesFailedToDownload(error); });
}

void UpdateBannerUserDriver::showUpdateNotFound(const UpdateError &error, Callback acknowledgement)
{
    passOn([&] { standard_->showUpdateNotFound(error, std::move(acknowledgement)); });
}

void UpdateBannerUserDriver::showUpdaterError(const UpdateError &error, Callback acknowledgement)
{
    passOn([&] { standard_->showUpdaterError(error, std::move(acknowledgement)); });
}

void UpdateBannerUserDriver::showDownloadInitiated(Callback cancel)
{
    passOn([&] { standard_->showDownloadInitiated(std::move(cancel)); }, true);
}

void UpdateBannerUserDriver::showDownloadDidReceiveExpectedContentLength(quint64 expectedLength)
{
    passOn([&] { standard_->showDownloadDidReceiveExpectedContentLength(expectedLength); });
}

void UpdateBannerUserDriver::showDownloadDidReceiveData(quint64 length)
{
    passOn([&] { standard_->showDownloadDidReceiveData(length); });
}

void UpdateBannerUserDriver::showDownloadDidStartExtractingUpdate()
{
    passOn([&] { standard_->showDownloadDidStartExtractingUpdate(); }, true);
}

void UpdateBannerUserDriver::showExtractionReceivedProgress(double progress)
{
    passOn([&] { standard_->showExtractionReceivedProgress(progress); });
}

void UpdateBannerUserDriver::showReadyToInstallAndRelaunch(UpdateReply reply)
{
    passOn([&] { standard_->showReadyToInstallAndRelaunch(std::move(reply)); }, true);
}

void UpdateBannerUserDriver::showInstallingUpdate(bool applicationTerminated, Callback retryTerminatingApplication)
{
    passOn([&] { standard_->showInstallingUpdate(applicationTerminated, std::move(retryTerminatingApplication)); });
}

void UpdateBannerUserDriver::showUpdateInstalledAndRelaunched(bool relaunched, Callback acknowledgement)
{
    passOn([&] { standard_->showUpdateInstalledAndRelaunched(relaunched, std::move(acknowledgement)); });
}

} // namespace vorelo
