#pragma once
#include <QString>
#include <QStringList>
#include <optional>

namespace vorelo::updates {

// What an unpacked release says about itself, in "release.json" at its top: its version, the
// programs in its bin/ folder and its fetch helper ("helper", as helperPath()).
struct ReleaseManifest {
    QString version;
    QStringList programs; // names in its bin/ folder

    static constexpr const char *fileName = "release.json";
    // Where a release keeps its fetch helper, from its top folder.
    static QString helperPath();
    // The manifest of the release unpacked in folder, checked against what the feed promised.
    static std::optional<ReleaseManifest> read(const QString &folder, const QString &expectedVersion,
                                               const QString &requiredProgram, QString *error);
};

// The per-user install tree under a prefix (~/.local for a user's own install):
//   <prefix>/lib/vorelo/<version>/   one whole release each (bin/vorelo, bin/vorelo-widget, …)
//   <prefix>/lib/vorelo/current      a link to the version in use; `previous` to the one before
//   <prefix>/bin/vorelo              a link to ../lib/vorelo/current/bin/vorelo
// A program installed plainly as <prefix>/bin/vorelo (cmake --install) is taken into the tree on
// its first update, with its fetch helper. Every step of an install is a rename, so a crash or power cut at any moment
// leaves <prefix>/bin/vorelo running the old release or the new one.
class InstallTree {
public:
    enum class Layout {
        versioned, // the program runs from <prefix>/lib/vorelo/<version>/bin
        plain,     // the program runs from <prefix>/bin
        unknown,   // not from an installed bin/ folder (a build folder, say)
    };

    // The tree of the program at this real path (the running program's, without links).
    static InstallTree locate(const QString &executablePath);

    Layout layout() const { return layout_; }
    QString prefix() const { return prefix_; }
    QString programName() const { return program_; }
    // The folder the versions live in, and the path people start the program by.
    QString versionsFolder() const;
    QString launchPath() const;
    // The version folder the program runs from (versioned layout only).
    QString runningFolderName() const { return runningFolder_; }

    // Why this user cannot install updates here, or none.
    std::optional<QString> whyNotInstallable() const;

    // A new, empty folder inside the versions folder to unpack a release into.
    std::optional<QString> makeStagingFolder(QString *error) const;

    struct Probe {
        QStringList arguments{QStringLiteral("--help")};
        int timeoutMs = 30000;
    };
    // Makes the release staged in `staging` the one the launch path runs: takes a plain install
    // into the tree first (as `runningVersion`), moves the release in, checks that its program
    // starts (probe), then switches `current` to it and keeps the old one as `previous`. None on
    // success, else why not; the old release then stays in use.
    std::optional<QString> install(const QString &staging, const ReleaseManifest &manifest, const QString &runningVersion,
                                   const Probe &probe) const;

    // Once the program has started from the current release: removes the previous release, other
    // old releases and what interrupted installs left behind. Nothing when it runs from another.
    void finishStart() const;

private:
    Layout layout_ = Layout::unknown;
    QString prefix_;
    QString program_;
    QString runningFolder_;
};

} // namespace vorelo::updates
