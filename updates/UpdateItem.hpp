#pragma once
#include <QDateTime>
#include <QString>
#include <QUrl>
#include <optional>

namespace vorelo::updates {

// One release offered by the feed, as the updater and its user drivers see it.
struct UpdateItem {
    QString versionString;  // compared to decide what is newer
    QString displayVersion; // shown to people
    std::optional<QString> itemDescription;       // release notes carried in the feed
    std::optional<QString> itemDescriptionFormat; // "html" or "plain text"
    std::optional<QUrl> releaseNotesURL;
    std::optional<QUrl> fullReleaseNotesURL;
    bool isCritical = false;
    bool isInformationOnly = false;
    // What the updater needs to fetch and trust the archive.
    QUrl archiveURL;
    quint64 archiveLength = 0;
    QByteArray edSignature; // raw 64-byte Ed25519 signature
    QString minimumSystemVersion;
    QDateTime date;
    QString architecture; // the processor the archive's programs are built for

    bool operator==(const UpdateItem &) const = default;
};

// Where an update stands when it is offered.
struct UpdateState {
    enum Stage : int { notDownloaded = 0, downloaded = 1, installing = 2 };
    bool userInitiated = false;
    int stage = notDownloaded;

    bool operator==(const UpdateState &) const = default;
};

// The user's answer to an offered update.
enum class UpdateChoice { install, dismiss, skip };

// An error the updater reports to its user driver.
struct UpdateError {
    enum class Code {
        noUpdateFound,
        feedUnavailable,
        feedInvalid,
        downloadFailed,
        signatureInvalid,
        extractionFailed,
        installFailed,
        installNotWritable,
        cancelled,
        // Not a failure: this build leaves updating to the package manager that installed it.
        notSelfUpdating,
        other
    };
    Code code = Code::other;
    QString localizedDescription;
};

// The question asked once before automatic checks start.
struct UpdatePermissionRequest {
    QString applicationName;
};
struct UpdatePermissionResponse {
    bool automaticUpdateChecks = false;
};

} // namespace vorelo::updates
