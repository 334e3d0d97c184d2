#pragma once
#include "kit/InfoDictionary.hpp"
#include "updatebanner/UpdateBanner.hpp"
#include "updates/UserDriver.hpp"

#include <QObject>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>

namespace vorelo {

// The update framework's user driver for the application: an update that an automatic check
// found, not critical and not information-only, is shown in the update bar while a window can
// carry it; every other call goes on to the framework's standard driver and its windows, which
// after an install from the bar open where the bar's window was.
class UpdateBannerUserDriver : public QObject, public updates::UserDriver {
    Q_OBJECT
public:
    UpdateBannerUserDriver(std::unique_ptr<updates::UserDriver> standard, UpdateBanner &banner,
                           const tamble::InfoDictionary &bundle);
    ~UpdateBannerUserDriver() override;

    void showUpdateFound(const updates::UpdateItem &item, const updates::UpdateState &state,
                         updates::UpdateReply reply) override;
    void showUpdateInFocus() override;
    bool supportsShowUpdateInFocus() const override { return true; }
    void dismissUpdateInstallation() override;
    void showUpdatePermissionRequest(const updates::UpdatePermissionRequest &request,
                                     updates::PermissionReply reply) override;
    void showUserInitiatedUpdateCheck(updates::Callback cancel) override;
    void showUpdateReleaseNotes(const QByteArray &notes) override;
    void showUpdateReleaseNotesFailedToDownload(const updates::UpdateError &error) override;
    void showUpdateNotFound(const updates::UpdateError &error, updates::Callback acknowledgement) override;
    void showUpdaterError(const updates::UpdateError &error, updates::Callback acknowledgement) override;
    void showDownloadInitiated(updates::Callback cancel) override;
    void showDownloadDidReceiveExpectedContentLength(quint64 expectedLength) override;
    void showDownloadDidReceiveData(quint64 length) override;
    void showDownloadDidStartExtractingUpdate() override;
    void showExtractionReceivedProgress(double progress) override;
    void showReadyToInstallAndRelaunch(updates::UpdateReply reply) override;
    void showInstallingUpdate(bool applicationTerminated, updates::Callback retryTerminatingApplication) override;
    void showUpdateInstalledAndRelaunched(bool relaunched, updates::Callback acknowledgement) override;

    UpdateBanner::Offer makeOffer(const updates::UpdateItem &item, const updates::UpdateState &state) const;
    // The bar's decision on the held update.
    void handle(UpdateBannerChoice choice);

    bool holdsUpdate() const { return held_.has_value(); }
    std::optional<QRectF> installFrame() const { return installFrame_; }
    updates::UserDriver &standard() { return *standard_; }

private:
    struct Held {
        updates::UpdateItem item;
        updates::UpdateState state;
        updates::UpdateReply reply;
    };
    // Ends the bar's hold on an update without answering it.
    void dropHeld();
    // Makes a callback on the standard driver; while installFrame is set, its windows that the call
    // opened (opensWindow) or resized are centred on it.
    void passOn(const std::function<void()> &call, bool opensWindow = false);

    std::unique_ptr<updates::UserDriver> standard_;
    UpdateBanner &banner_;
    const tamble::InfoDictionary &bundle_;
    std::optional<QRectF> installFrame_;
    std::optional<Held> held_;
};

} // namespace vorelo
