#pragma once
#include "updatebanner/UpdateBannerController.hpp"
#include "updates/UserDriver.hpp"

#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

namespace vorelo {

using Prober = std::function<void(const QUrl &url, int timeoutMs, std::function<void(std::optional<int>)> answered)>;

// The framework's updater in memory: counts starts and checks, and has the feed it is given. Its
// probe is answered by the given prober, else as if no answer came.
class FakeFrameworkUpdater final : public FrameworkUpdater {
public:
    std::optional<updates::UpdateError> start() override
    {
        // Each start is counted, and the configured error is handed back. The controller tests
        // expect that a failed start still lets checks through.
        ++starts;
        return startError;
    }
    void checkForUpdates() override { ++checks; }
    std::optional<QUrl> feedURL() const override { return feed; }
    void probe(const QUrl &url, int timeoutMs, std::function<void(std::optional<int>)> answered) override
    {
        // The prober receives the callback itself and decides when to answer, synchronously or
        // later.
        if (prober)
            prober(url, timeoutMs, std::move(answered));
        else
            QTimer::singleShot(0, [answered = std::move(answered)] { answered(std::nullopt); });
    }

    bool needsRestart() const override { return restartNeeded; }

    std::optional<QUrl> feed;
    Prober prober;
    std::optional<updates::UpdateError> startError;
    bool restartNeeded = false;
    int starts = 0;
    int checks = 0;
    // Set by make to the driver the controller passes in, so a test can compare it with the
    // controller's own user driver.
    updates::UserDriver *driver = nullptr;
    updates::SoftwareUpdaterDelegate *delegate = nullptr;
};

// The framework's standard driver in memory: records every call by name and keeps what it was handed.
class RecordingStandardDriver final : public updates::UserDriver {
public:
    void showUpdateFound(const updates::UpdateItem &item, const updates::UpdateState &state,
                         updates::UpdateReply answer) override
    {
        calls << QStringLiteral("showUpdateFound");
        found = item;
        foundState = state;
        // A later call with a reply overwrites this one, so only the most recent reply can be
        // answered through the double.
        reply = std::move(answer);
    }
    void showUpdateInFocus() override { calls << QStringLiteral("showUpdateInFocus"); }
    // A test sets bringsToFront to false to check that the controller then skips
    // showUpdateInFocus.
    bool supportsShowUpdateInFocus() const override { return bringsToFront; }
    void dismissUpdateInstallation() override { calls << QStringLiteral("dismissUpdateInstallation"); }
    void showUpdatePermissionRequest(const updates::UpdatePermissionRequest &, updates::PermissionReply answer) override
    {
        calls << QStringLiteral("showUpdatePermissionRequest");
        permissionReply = std::move(answer);
    }
    void showUserInitiatedUpdateCheck(updates::Callback cancel) override
    {
        calls << QStringLiteral("showUserInitiatedUpdateCheck");
        // The cancel, acknowledgement and retry callbacks of every method share this one slot.
        // Each call replaces the previous callback.
        callback = std::move(cancel);
    }
    void showUpdateReleaseNotes(const QByteArray &) override { calls << QStringLiteral("showUpdateReleaseNotes"); }
    void showUpdateReleaseNotesFailedToDownload(const updates::UpdateError &) override
    {
        calls << QStringLiteral("showUpdateReleaseNotesFailedToDownload");
    }
    void showUpdateNotFound(const updates::UpdateError &, updates::Callback acknowledgement) override
    {
        calls << QStringLiteral("showUpdateNotFound");
        callback = std::move(acknowledgement);
    }
    void showUpdaterError(const updates::UpdateError &, updates::Callback acknowledgement) override
    {
        calls << QStringLiteral("showUpdaterError");
        callback = std::move(acknowledgement);
    }
    void showDownloadInitiated(updates::Callback cancel) override
    {
        calls << QStringLiteral("showDownloadInitiated");
        callback = std::move(cancel);
    }
    void showDownloadDidReceiveExpectedContentLength(quint64) override
    {
        calls << QStringLiteral("showDownloadDidReceiveExpectedContentLength");
    }
    void showDownloadDidReceiveData(quint64) override { calls << QStringLiteral("showDownloadDidReceiveData"); }
    void showDownloadDidStartExtractingUpdate() override { calls << QStringLiteral("showDownloadDidStartExtractingUpdate"); }
    void showExtractionReceivedProgress(double) override { calls << QStringLiteral("showExtractionReceivedProgress"); }
    void showReadyToInstallAndRelaunch(updates::UpdateReply answer) override
    {
        calls << QStringLiteral("showReadyToInstallAndRelaunch");
        reply = std::move(answer);
    }
    void showInstallingUpdate(bool, updates::Callback retry) override
    {
        calls << QStringLiteral("showInstallingUpdate");
        callback = std::move(retry);
    }
    void showUpdateInstalledAndRelaunched(bool, updates::Callback acknowledgement) override
    {
        calls << QStringLiteral("showUpdateInstalledAndRelaunched");
        callback = std::move(acknowledgement);
    }

    QStringList calls;
    bool bringsToFront = true;
    std::optional<updates::UpdateItem> found;
    std::optional<updates::UpdateState> foundState;
    updates::UpdateReply reply;
    updates::PermissionReply permissionReply;
    // Only the last callback handed over is kept. A test clears it before a step so that it does
    // not invoke one left by an earlier call.
    updates::Callback callback;
};

// A framework made of the two doubles above; the pointers stay valid while the controller lives.
struct FakeFramework {
    FakeFrameworkUpdater *updater = nullptr;
    RecordingStandardDriver *standard = nullptr;
    std::optional<QUrl> feed;
    std::optional<updates::UpdateError> startError;
    Prober prober;

    // The factories capture this, so the FakeFramework must stay at one address for as long as the
    // controller may call them. Each factory call overwrites updater or standard, so after a
    // second controller is built from the same FakeFramework, the pointers refer to the newer
    // objects.
    UpdateBannerController::Framework make()
    {
        UpdateBannerController::Framework f;
        f.makeStandardDriver = [this](const tamble::InfoDictionary &) -> std::unique_ptr<updates::UserDriver> {
            auto d = std::make_unique<RecordingStandardDriver>();
            standard = d.get();
            return d;
        };
        f.makeUpdater = [this](const tamble::InfoDictionary &, const tamble::InfoDictionary &, updates::UserDriver &driver,
                               updates::SoftwareUpdaterDelegate *delegate) -> std::unique_ptr<FrameworkUpdater> {
            auto u = std::make_unique<FakeFrameworkUpdater>();
            // These fields are copied when the controller asks for its updater, so a test must set
            // them before constructing the controller.
            u->feed = feed;
            u->startError = startError;
            u->prober = prober;
            u->driver = &driver;
            u->delegate = delegate;
            updater = u.get();
            return u;
        };
        return f;
    }
};

} // namespace vorelo
