#pragma once
#include "updates/UpdateItem.hpp"

#include <QByteArray>
#include <functional>

namespace vorelo::updates {

using UpdateReply = std::function<void(UpdateChoice)>;
using PermissionReply = std::function<void(UpdatePermissionResponse)>;
using Callback = std::function<void()>;

// How the updater talks to the user. Every call comes on the main thread. A reply or callback
// handed over is answered at most once; the updater ignores later answers.
class UserDriver {
public:
    virtual ~UserDriver() = default;

    // An update was found; `reply` takes the user's answer.
    virtual void showUpdateFound(const UpdateItem &item, const UpdateState &state, UpdateReply reply) = 0;
    // Bring the update on show to the front. Optional: see supportsShowUpdateInFocus().
    virtual void showUpdateInFocus() {}
    virtual bool supportsShowUpdateInFocus() const { return false; }
    // The update session ended (the offer is gone).
    virtual void dismissUpdateInstallation() = 0;
    // Asked once: may the updater check on its own?
    virtual void showUpdatePermissionRequest(const UpdatePermissionRequest &request, PermissionReply reply) = 0;
    // A check the user started is running; `cancel` stops it.
    virtual void showUserInitiatedUpdateCheck(Callback cancel) = 0;
    virtual void showUpdateReleaseNotes(const QByteArray &notes) = 0;
    virtual void showUpdateReleaseNotesFailedToDownload(const UpdateError &error) = 0;
    virtual void showUpdateNotFound(const UpdateError &error, Callback acknowledgement) = 0;
    virtual void showUpdaterError(const UpdateError &error, Callback acknowledgement) = 0;
    virtual void showDownloadInitiated(Callback cancel) = 0;
    virtual void showDownloadDidReceiveExpectedContentLength(quint64 expectedLength) = 0;
    virtual void showDownloadDidReceiveData(quint64 length) = 0;
    virtual void showDownloadDidStartExtractingUpdate() = 0;
    virtual void showExtractionReceivedProgress(double progress) = 0;
    virtual void showReadyToInstallAndRelaunch(UpdateReply reply) = 0;
    virtual void showInstallingUpdate(bool applicationTerminated, Callback retryTerminatingApplication) = 0;
    virtual void showUpdateInstalledAndRelaunched(bool relaunched, Callback acknowledgement) = 0;
};

} // namespace vorelo::updates
