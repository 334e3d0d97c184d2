/*
 * Declares the standard user driver, which answers every UserDriver call with its own windows.
 * Those windows and the download counts are kept in a private struct defined in the source file.
 */
#pragma once
#include "kit/InfoDictionary.hpp"
#include "updates/UserDriver.hpp"

#include <memory>

namespace vorelo::updates {

// The updater's own windows, one for each step; every one is marked as a framework window.
class StandardUserDriver : public UserDriver {
public:
    explicit StandardUserDriver(const tamble::InfoDictionary &hostBundle);
    // Defined in the source file, where Private is complete, because unique_ptr needs the full
    // type to delete it.
    ~StandardUserDriver() override;

    void showUpdateFound(const UpdateItem &item, const UpdateState &state, UpdateReply reply) override;
    void showUpdateInFocus() override;
    // True, since showUpdateInFocus is overridden to raise the visible session windows.
    bool supportsShowUpdateInFocus() const override { return true; }
    void dismissUpdateInstallation() override;
    void showUpdatePermissionRequest(const UpdatePermissionRequest &request, PermissionReply reply) override;
    void showUserInitiatedUpdateCheck(Callback cancel) override;
    void showUpdateReleaseNotes(const QByteArray &notes) override;
    void showUpdateReleaseNotesFailedToDownload(const UpdateError &error) override;
    void showUpdateNotFound(const UpdateError &error, Callback acknowledgement) override;
    void showUpdaterError(const UpdateError &error, Callback acknowledgement) override;
    void showDownloadInitiated(Callback cancel) override;
    void showDownloadDidReceiveExpectedContentLength(quint64 expectedLength) override;
    void showDownloadDidReceiveData(quint64 length) override;
    void showDownloadDidStartExtractingUpdate() override;
    void showExtractionReceivedProgress(double progress) override;
    void showReadyToInstallAndRelaunch(UpdateReply reply) override;
    void showInstallingUpdate(bool applicationTerminated, Callback retryTerminatingApplication) override;
    void showUpdateInstalledAndRelaunched(bool relaunched, Callback acknowledgement) override;

private:
    struct Private;
    // Owns the windows and counters; made in the constructor.
    std::unique_ptr<Private> d;
};

} // namespace vorelo::updates
