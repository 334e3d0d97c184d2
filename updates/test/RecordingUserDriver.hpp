/*
 * A UserDriver for tests that logs each callback to calls and stores its arguments and reply
 * callbacks in public fields. A test drives the updater and checks the order of screens through
 * calls or steps(). It then answers by invoking foundReply, readyReply, permissionReply, cancel or
 * acknowledgement, as a user would.
 */
#pragma once
#include "updates/UserDriver.hpp"

#include <QString>
#include <QStringList>

namespace vorelo::updates {

// A user driver for tests: writes down each callback as a line and keeps the latest reply and
// callbacks so the test can answer as a person would.
class RecordingUserDriver : public UserDriver {
public:
    // One line per callback, with the first word naming it; a run of data or progress callbacks
    // adds only one line.
    QStringList calls;
    std::optional<UpdateItem> item;
    UpdateState state;
    UpdateReply foundReply;
    UpdateReply readyReply;
    PermissionReply permissionReply;
    // Holds the latest cancel callback, from either the check window or the download window.
    Callback cancel;
    // Set by the not-found, error and installed callbacks, each overwriting the one before.
    Callback acknowledgement;
    UpdateError error;
    QByteArray releaseNotes;
    // The last announced download size; receivedBytes sums the chunks since the latest
    // showDownloadInitiated, which resets it to 0.
    quint64 expectedLength = 0;
    quint64 receivedBytes = 0;
    // Stays -1 until the first extraction progress arrives, so a test can tell no progress from 0.
    double extracted = -1;
    bool relaunched = false;

    // The first word of each call, as a sequence ("found", "download", …), for compact checks.
    QStringList steps() const
    {
        // Keeps each call's first word and skips it when it equals the previous step: "download",
        // "length 10", "length 20", "data" give download, length, data.
        QStringList out;
        for (const QString &c : calls)
            if (out.isEmpty() || out.back() != c.section(u' ', 0, 0))
                out.append(c.section(u' ', 0, 0));
        return out;
    }

    void showUpdateFound(const UpdateItem &i, const UpdateState &s, UpdateReply reply) override
    {
        item = i;
        state = s;
        foundReply = std::move(reply);
        calls.append(QStringLiteral("found %1 user=%2 stage=%3").arg(i.versionString).arg(s.userInitiated).arg(s.stage));
    }
    void showUpdateInFocus() override { calls.append(QStringLiteral("focus")); }
    bool supportsShowUpdateInFocus() const override { return true; }
    void dismissUpdateInstallation() override { calls.append(QStringLiteral("dismiss")); }
    void showUpdatePermissionRequest(const UpdatePermissionRequest &request, PermissionReply reply) override
    {
        permissionReply = std::move(reply);
        calls.append(QStringLiteral("permission ") + request.applicationName);
    }
    void showUserInitiatedUpdateCheck(Callback c) override
    {
        cancel = std::move(c);
        calls.append(QStringLiteral("checking"));
    }
    void showUpdateReleaseNotes(const QByteArray &notes) override
    {
        releaseNotes = notes;
        calls.append(QStringLiteral("notes"));
    }
    void showUpdateReleaseNotesFailedToDownload(const UpdateError &) override { calls.append(QStringLiteral("notesFailed")); }
    void showUpdateNotFound(const UpdateError &e, Callback ack) override
    {
        error = e;
        acknowledgement = std::move(ack);
        calls.append(QStringLiteral("notFound"));
    }
    void showUpdaterError(const UpdateError &e, Callback ack) override
    {
        error = e;
        acknowledgement = std::move(ack);
        calls.append(QStringLiteral("error %1").arg(int(e.code)));
    }
    void showDownloadInitiated(Callback c) override
    {
        cancel = std::move(c);
        receivedBytes = 0;
        calls.append(QStringLiteral("download"));
    }
    void showDownloadDidReceiveExpectedContentLength(quint64 length) override
    {
        expectedLength = length;
        calls.append(QStringLiteral("length %1").arg(length));
    }
    void showDownloadDidReceiveData(quint64 length) override
    {
        receivedBytes += length;
        // Only a change from another call adds a line, so the number of chunks does not change
        // calls.
        if (!calls.back().startsWith(QLatin1String("data")))
            calls.append(QStringLiteral("data"));
    }
    void showDownloadDidStartExtractingUpdate() override { calls.append(QStringLiteral("extracting")); }
    void showExtractionReceivedProgress(double progress) override
    {
        extracted = progress;
        if (!calls.back().startsWith(QLatin1String("progress")))
            calls.append(QStringLiteral("progress"));
    }
    void showReadyToInstallAndRelaunch(UpdateReply reply) override
    {
        readyReply = std::move(reply);
        calls.append(QStringLiteral("ready"));
    }
    // Records only the call; the flag and callback it receives are dropped.
    void showInstallingUpdate(bool, Callback) override { calls.append(QStringLiteral("installing")); }
    void showUpdateInstalledAndRelaunched(bool r, Callback ack) override
    {
        relaunched = r;
        acknowledgement = std::move(ack);
        calls.append(QStringLiteral("installed relaunched=%1").arg(r));
    }
};

} // namespace vorelo::updates
