/*
 * Drives the update cycle of the running program: scheduled or user-requested feed checks, the
 * offer, the download into a cache file, the signature check and unpacking on a worker thread,
 * then the install and relaunch. Private holds all state. A phase field records where the cycle
 * stands, and a session number ties every callback handed to the user driver or the module to its
 * offer, so once() drops answers that belong to an ended session. Blocking work runs on one
 * QThread at a time and posts its result back through onMainThread. Scheduled checks only begin
 * after start() succeeds.
 */
#include "updates/SoftwareUpdater.hpp"

#include "platform/bundleinfo/BundleInfo.hpp"
#include "platform/clock/Clock.hpp"
#include "platform/defaults/Defaults.hpp"
#include "platform/texts/Texts.hpp"
#include "updates/InstallTree.hpp"
#include "updates/ReleaseFeed.hpp"
#include "updates/UpdateModule.hpp"
#include "updates/UpdateSchedule.hpp"
#include "updates/UpdaterEnvironment.hpp"
#include "updates/Version.hpp"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <atomic>
#include <type_traits>

Q_LOGGING_CATEGORY(lcUpdates, "vorelo.updates")

namespace vorelo::updates {

namespace keys {
const QString automaticChecks = QStringLiteral("updates.automaticChecks");
const QString launchedBefore = QStringLiteral("updates.launchedBefore");
const QString lastCheck = QStringLiteral("updates.lastCheck");
const QString skippedVersion = QStringLiteral("updates.skippedVersion");
} // namespace keys

namespace {

// Feed and release-notes fetches must finish within a minute in total; archive downloads have no
// total limit, only the stall timeout.
constexpr int feedTotalTimeoutMs = 60000;
// A complete download is named <version>.archive in the cache folder. The file being written is
// named <version>.download and is renamed only once its full length has been checked.
const QString archiveSuffix = QStringLiteral(".archive");
const QString partialSuffix = QStringLiteral(".download");

} // namespace

struct SoftwareUpdater::Private {
    // The usual order is idle, offered, downloading, preparing, ready, installing, relaunching.
    // fail() and endSession() return to idle, except that endSession keeps relaunching.
    enum class Phase { idle, offered, downloading, preparing, ready, installing, relaunching };

    SoftwareUpdater *q;
    UpdaterEnvironment env;
    UserDriver &driver;
    SoftwareUpdaterDelegate *delegate;
    QString appName;
    QString currentVersion;
    InstallTree tree;
    // Asked for at the first check, probe, download or install; an idle updater does without it.
    UpdateModule *module = nullptr;
    // Single-shot; it is always armed for the next due check, never repeating.
    QTimer scheduleTimer;
    // Set by start(); the schedule measures the first check's delay from this moment.
    double startedAt = 0;
    bool started = false;

    Phase phase = Phase::idle;
    // Every session (an offer and what follows it) has its number; answers to an older one are ignored.
    quint64 session = 0;
    std::optional<UpdateItem> item;
    std::unique_ptr<Transfer> check;
    // Decides whether a failed check or "no update" is shown to the user or only logged.
    bool checkIsUsers = false;
    std::unique_ptr<Transfer> transfer;
    std::unique_ptr<Transfer> notes;
    std::unique_ptr<Transfer> headRequest;
    std::unique_ptr<QFile> partial;
    // An unpacked, checked release waiting to be installed.
    QString staging;
    std::optional<ReleaseManifest> manifest;
    // Set when the user dismisses a ready release; installAtQuit then installs it on aboutToQuit.
    bool installOnQuit = false;
    std::unique_ptr<QThread> worker;
    // Read by the unpacking progress callback, which stops extraction once it is set.
    std::atomic<bool> stopWork{false};

    Private(SoftwareUpdater *owner, UpdaterEnvironment environment, const tamble::InfoDictionary &hostBundle,
            const tamble::InfoDictionary &applicationBundle, UserDriver &userDriver, SoftwareUpdaterDelegate *updaterDelegate)
        : q(owner), env(std::move(environment)), driver(userDriver), delegate(updaterDelegate)
    {
        appName = bundleDisplayName(hostBundle);
        currentVersion = bundleString(applicationBundle, bundlekeys::shortVersion);
        tree = InstallTree::locate(env.executablePath);
        scheduleTimer.setSingleShot(true);
    }

    // stopWork asks an unpacking worker to stop at its next progress report, and the wait keeps
    // the worker from outliving the members it uses.
    ~Private()
    {
        // Before the download's file they may write to.
        headRequest.reset();
        notes.reset();
        transfer.reset();
        check.reset();
        stopWork = true;
        if (worker)
            worker->wait();
    }

    double now() const { return env.clock->now().seconds; }

    // Every fetch shares the feed's origin and the configured authorities; only the size bound and
    // the total time differ. It dereferences feedURL, so it is used only once a feed address
    // exists.
    FetchRules rules(qint64 maxBytes, int totalTimeoutMs) const
    {
        FetchRules r;
        r.origin = *env.feedURL;
        r.authorities = env.authorities;
        r.maxBytes = maxBytes;
        r.totalTimeoutMs = totalTimeoutMs;
        return r;
    }

    // The module, loaded on first use; none, with the reason, when it cannot be.
    UpdateModule *loadModule(QString *why)
    {
        // Only a loaded module is kept; after a failure, the next call asks env.module again. The
        // fallback reason is set only when the factory gave none.
        if (!module)
            module = env.module ? env.module(why) : nullptr;
        if (!module && why && why->isEmpty())
            *why = QStringLiteral("the updater has no module");
        return module;
    }

    // Runs work off the main thread; its result comes back through invokeMethod on q.
    void runInWorker(std::function<void()> work)
    {
        // Waits for the previous job first, so at most one worker exists; clearing stopWork
        // re-arms it for the new job.
        if (worker)
            worker->wait();
        stopWork = false;
        worker.reset(QThread::create(std::move(work)));
        worker->start();
    }

    template <typename F> void onMainThread(F f)
    {
        // Queued to q's thread, so the call runs from the event loop even when posted from the
        // main thread itself.
        QMetaObject::invokeMethod(q, std::move(f), Qt::QueuedConnection);
    }

    // A reply that acts once, and only while its session lasts.
    template <typename... A> std::function<void(A...)> once(std::type_identity_t<std::function<void(A...)>> act)
    {
        // Example: an answer to an offer made in session 5 arrives after a user's check opened
        // session 6, and is ignored. A second answer in session 5 is ignored as well, because of
        // answered.
        auto answered = std::make_shared<bool>(false);
        return [self = QPointer<SoftwareUpdater>(q), owner = session, answered, act](A... args) {
            if (*answered || !self || self->d->session != owner)
                return;
            *answered = true;
            act(args...);
        };
    }

    // --- schedule -------------------------------------------------------------------------

    bool automaticChecksAllowed() const { return env.defaults->boolValue(keys::automaticChecks).value_or(false); }

    void scheduleNext()
    {
        // Any pending timer is stopped first, and with automatic checks off nothing is scheduled.
        // The wait is capped at schedule::longestWait, so the timer can fire before the check is
        // due.
        scheduleTimer.stop();
        if (!automaticChecksAllowed())
            return;
        const auto last = env.defaults->date(keys::lastCheck);
        const double wait = schedule::secondsUntilCheck(now(), startedAt, double(env.firstCheckDelay.count()) / 1000.0,
                                                        last ? std::optional<double>(last->seconds) : std::nullopt);
        scheduleTimer.start(int(std::min(wait, schedule::longestWait) * 1000));
    }

    void onScheduleTimer()
    {
        // The wait is computed again, because the timer may have been capped or the last check
        // date moved. A check starts only when due, allowed and not already running, with no
        // download or install under way; otherwise the timer is armed again.
        const auto last = env.defaults->date(keys::lastCheck);
        const double wait = schedule::secondsUntilCheck(now(), startedAt, double(env.firstCheckDelay.count()) / 1000.0,
                                                        last ? std::optional<double>(last->seconds) : std::nullopt);
        if (wait <= 0 && automaticChecksAllowed() && !check && (phase == Phase::idle || phase == Phase::offered))
            startCheck(false);
        else
            scheduleNext();
    }

    void askPermission()
    {
        // Not tied to a session: the question may stay open while the user checks by hand.
        auto answered = std::make_shared<bool>(false);
        driver.showUpdatePermissionRequest(UpdatePermissionRequest{appName},
                                           [self = QPointer<SoftwareUpdater>(q), answered](UpdatePermissionResponse response) {
                                               if (*answered || !self)
                                                   return;
                                               *answered = true;
                                               // The answer is stored either way, so start() does
                                               // not ask again; scheduleNext does nothing after a
                                               // no.
                                               self->d->env.defaults->set(keys::automaticChecks, response.automaticUpdateChecks);
                                               self->d->scheduleNext();
                                           });
    }

    // --- checks ---------------------------------------------------------------------------

    void dropCheck() { check.reset(); }

    void startCheck(bool usersCheck)
    {
        // A user's check opens a new session at once, so an older offer's answers stop acting. A
        // background check keeps the session, so an offer on show stays live. A module that cannot
        // load is reported through onFeed like a fetch error.
        dropCheck();
        checkIsUsers = usersCheck;
        if (usersCheck) {
            session++;
            driver.showUserInitiatedUpdateCheck(once<>([this] {
                dropCheck();
                endSession();
            }));
        }
        QString why;
        UpdateModule *m = loadModule(&why);
        if (!m)
            return onFeed(why, {});
        check = m->fetch(*env.feedURL, rules(feedlimits::maxFeedBytes, feedTotalTimeoutMs), nullptr, {},
                         [this](const QString &error, const QByteArray &body) {
                             // The body is copied first, because dropCheck destroys the transfer,
                             // which may own the bytes the reference points to.
                             const QByteArray feed = body;
                             dropCheck();
                             onFeed(error, feed);
                         });
    }

    void onFeed(const QString &error, const QByteArray &body)
    {
        const bool users = checkIsUsers;
        // The check time is recorded even on failure, so a failing server is next asked at the
        // regular interval. Background results are only logged; user checks are shown.
        env.defaults->set(keys::lastCheck, tamble::Date(now()));
        if (!users)
            scheduleNext();
        if (!error.isEmpty()) {
            qCWarning(lcUpdates) << "The update feed could not be fetched:" << error;
            if (users)
                fail(UpdateError::Code::feedUnavailable,
                     text("%@ couldn’t reach its update server. Check your internet connection and try again.", {appName}));
            return;
        }
        QString why;
        const auto feed = ReleaseFeed::parse(body, *env.feedURL, &why);
        if (!feed) {
            qCWarning(lcUpdates) << "The update feed is damaged:" << why;
            if (users)
                fail(UpdateError::Code::feedInvalid, text("The update information from the server could not be read. Try again later."));
            return;
        }
        for (const QString &problem : feed->problems)
            qCWarning(lcUpdates) << "The update feed's" << problem << "- left out";
        UpdateCandidacy candidacy;
        candidacy.currentVersion = currentVersion;
        candidacy.systemVersion = env.systemVersion;
        candidacy.architecture = env.architecture;
        candidacy.skippedVersion = env.defaults->string(keys::skippedVersion);
        candidacy.userInitiated = users;
        // The skipped version is read afresh on each check, so a skip made in an earlier session
        // still applies to automatic checks.
        const auto found = chooseUpdate(feed->releases, candidacy);
        if (!found) {
            if (users)
                driver.showUpdateNotFound(UpdateError{UpdateError::Code::noUpdateFound,
                                                      text("%@ %@ is currently the newest version available.", {appName, currentVersion})},
                                          once<>([this] { endSession(); }));
            return;
        }
        // The offer on show stays when a background check finds the same release again.
        if (!users && phase == Phase::offered && item && item->versionString == found->versionString)
            return;
        offer(*found, users);
    }

    // --- the offer ------------------------------------------------------------------------

    int stageOf(const UpdateItem &release) const
    {
        // Example: staging and a manifest for this version mean installing; otherwise a cached
        // archive of exactly archiveLength bytes means downloaded; a file of another size, or
        // none, means the archive is downloaded again.
        if (!staging.isEmpty() && manifest && manifest->version == release.versionString)
            return UpdateState::installing;
        if (QFileInfo(cachedArchive(release)).size() == qint64(release.archiveLength) && !release.isInformationOnly)
            return UpdateState::downloaded;
        return UpdateState::notDownloaded;
    }

    QString cachedArchive(const UpdateItem &release) const { return env.cacheFolder + u'/' + release.versionString + archiveSuffix; }

    void offer(const UpdateItem &found, bool users)
    {
        // Running transfers are cancelled and a new session starts before the offer is shown, so
        // the previous offer's callbacks no longer act. Release notes are fetched only when the
        // feed gave an address but no inline notes.
        stopTransfers();
        session++;
        item = found;
        phase = Phase::offered;
        const UpdateState state{users, stageOf(found)};
        driver.showUpdateFound(*item, state, once<UpdateChoice>([this](UpdateChoice choice) { onOfferAnswered(choice); }));
        if (!item->itemDescription && item->releaseNotesURL) {
            const auto shown = [this](const QString &error, const QByteArray &body) {
                if (error.isEmpty())
                    driver.showUpdateReleaseNotes(body);
                else
                    driver.showUpdateReleaseNotesFailedToDownload(
                        UpdateError{UpdateError::Code::other, text("The release notes could not be loaded.")});
            };
            QString why;
            if (UpdateModule *m = loadModule(&why))
                notes = m->fetch(*item->releaseNotesURL, rules(feedlimits::maxReleaseNotesBytes, feedTotalTimeoutMs), nullptr, {}, shown);
            else
                shown(why, {});
        }
    }

    void onOfferAnswered(UpdateChoice choice)
    {
        switch (choice) {
        case UpdateChoice::skip:
            skip();
            return;
        case UpdateChoice::dismiss:
            endSession();
            return;
        case UpdateChoice::install:
            beginInstall();
            return;
        }
    }

    void skip()
    {
        // Remembers the version so automatic checks pass over it, and drops its cached archive and
        // any unpacked copy.
        env.defaults->set(keys::skippedVersion, item->versionString);
        QFile::remove(cachedArchive(*item));
        discardStaging();
        endSession();
    }

    void beginInstall()
    {
        // An information-only release opens its page, the full notes first, and then ends the
        // session without downloading anything.
        if (item->isInformationOnly) {
            const auto page = item->fullReleaseNotesURL ? item->fullReleaseNotesURL : item->releaseNotesURL;
            if (page && env.openURL)
                env.openURL(*page);
            endSession();
            return;
        }
        // The install tree is checked before any download, so a read-only or uninstalled copy
        // never fetches an archive it cannot use.
        if (const auto why = tree.whyNotInstallable()) {
            qCWarning(lcUpdates) << "Updates cannot be installed here:" << *why;
            if (tree.layout() == InstallTree::Layout::unknown)
                fail(UpdateError::Code::installFailed,
                     text("%@ is not running from an installed copy, so it cannot update itself.", {appName}));
            else
                fail(UpdateError::Code::installNotWritable,
                     text("%@ is installed in %@, where you cannot make changes. Update it with the package manager that installed it.",
                          {appName, tree.prefix()}));
            return;
        }
        // Resumes from the furthest stage reached: an unpacked release goes straight to install, a
        // complete archive to checking.
        switch (stageOf(*item)) {
        case UpdateState::installing:
            install();
            return;
        case UpdateState::downloaded:
            prepare(cachedArchive(*item));
            return;
        default:
            download();
            return;
        }
    }

    // --- download, check, unpack -----------------------------------------------------------

    void download()
    {
        QString why;
        UpdateModule *m = loadModule(&why);
        if (!m) {
            qCWarning(lcUpdates) << "The update could not be downloaded:" << why;
            fail(UpdateError::Code::downloadFailed,
                 text("The update could not be downloaded. Check your internet connection and try again."));
            return;
        }
        phase = Phase::downloading;
        QDir().mkpath(env.cacheFolder);
        // Example: version 1.5 is written to <cacheFolder>/1.5.download.
        const QString partialPath = env.cacheFolder + u'/' + item->versionString + partialSuffix;
        // A download is never resumed: what an earlier one left starts over.
        partial = std::make_unique<QFile>(partialPath);
        if (!partial->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            qCWarning(lcUpdates) << "Cannot write" << partialPath << partial->errorString();
            partial.reset();
            fail(UpdateError::Code::downloadFailed, text("The update could not be saved on this computer."));
            return;
        }
        // Cancelling removes the partial file through stopTransfers and ends the session.
        driver.showDownloadInitiated(once<>([this] {
            stopTransfers();
            endSession();
        }));
        driver.showDownloadDidReceiveExpectedContentLength(item->archiveLength);
        // The declared archive length is the size bound, so a server that sends more bytes is cut
        // off.
        transfer = m->fetch(item->archiveURL, rules(qint64(item->archiveLength), 0), partial.get(),
                            [this](quint64 bytes) { driver.showDownloadDidReceiveData(bytes); },
                            [this](const QString &error, const QByteArray &) {
                                transfer.reset();
                                onDownloaded(error);
                            });
    }

    void onDownloaded(const QString &error)
    {
        // Flushing first makes size() count every written byte and reveals a failed write.
        // Example: archiveLength 1000 and 900 bytes written gives "the download ended after 900 of
        // 1000 bytes".
        const QString partialPath = partial->fileName();
        const bool written = partial->flush();
        const qint64 size = partial->size();
        partial.reset();
        QString why = error;
        if (why.isEmpty() && (!written || size != qint64(item->archiveLength)))
            why = QStringLiteral("the download ended after %1 of %2 bytes").arg(size).arg(item->archiveLength);
        if (!why.isEmpty()) {
            QFile::remove(partialPath);
            qCWarning(lcUpdates) << "The update could not be downloaded:" << why;
            fail(UpdateError::Code::downloadFailed,
                 text("The update could not be downloaded. Check your internet connection and try again."));
            return;
        }
        const QString archive = cachedArchive(*item);
        QFile::remove(archive);
        // Only a download of full length ever gets the archive name; an older archive for the
        // version is removed first so the rename can take its place.
        if (!QFile::rename(partialPath, archive)) {
            QFile::remove(partialPath);
            fail(UpdateError::Code::downloadFailed, text("The update could not be saved on this computer."));
            return;
        }
        prepare(archive);
    }

    // The outcome of checking and unpacking, carried from the worker to onPrepared by value.
    struct Prepared {
        UpdateError::Code code = UpdateError::Code::other;
        QString why; // empty on success
        std::optional<ReleaseManifest> manifest;
        // Whether the download is to blame; else (the helper failed) it is kept for a later try.
        bool downloadAtFault = true;
    };

    void prepare(const QString &archive)
    {
        // The signature check, unpacking and manifest read run on the worker in that order, each
        // only if the one before passed. The job works on copies and reads only stopWork from the
        // members; session is read on the main thread.
        QString why;
        UpdateModule *m = loadModule(&why);
        if (!m) {
            // The download stays: it is not at fault.
            qCWarning(lcUpdates) << "Cannot check the update:" << why;
            fail(UpdateError::Code::installFailed, text("The update could not be installed. You keep the version you have."));
            return;
        }
        phase = Phase::preparing;
        driver.showDownloadDidStartExtractingUpdate();
        // Waits for any worker and removes an earlier staging folder before a new one is made.
        discardStaging();
        const auto folder = tree.makeStagingFolder(&why);
        if (!folder) {
            qCWarning(lcUpdates) << "Cannot unpack the update:" << why;
            fail(UpdateError::Code::installFailed, text("The update could not be installed. You keep the version you have."));
            return;
        }
        staging = *folder;
        const UpdateItem release = *item;
        const QByteArray key = env.publicKey;
        const QString program = tree.programName();
        const quint64 owner = session;
        runInWorker([this, m, archive, folder = *folder, release, key, program, owner] {
            Prepared result;
            // Only valid lets the release go on. A check the helper could not run keeps the
            // download (downloadAtFault false); missing, unreadable or any other result, invalid
            // or badKey, blames the download.
            switch (m->checkFileSignature(archive, release.edSignature, key)) {
            case SignatureCheck::valid:
                break;
            case SignatureCheck::notChecked:
                result = {UpdateError::Code::installFailed, QStringLiteral("the signature could not be checked"), {}, false};
                break;
            case SignatureCheck::missing:
                result = {UpdateError::Code::signatureInvalid, QStringLiteral("the release has no signature"), {}};
                break;
            case SignatureCheck::unreadable:
                result = {UpdateError::Code::downloadFailed, QStringLiteral("the download cannot be read"), {}};
                break;
            default:
                result = {UpdateError::Code::signatureInvalid, QStringLiteral("the signature does not verify"), {}};
                break;
            }
            if (result.why.isEmpty()) {
                // Each share is shown on the main thread, and dropped if the session has moved on.
                // The return value tells extraction whether to go on, which is false once stopWork
                // is set.
                const auto progress = [this, owner](double share) {
                    onMainThread([this, owner, share] {
                        if (session == owner)
                            driver.showExtractionReceivedProgress(share);
                    });
                    return !stopWork.load();
                };
                // An extraction failure is blamed on the archive only when the module says so;
                // otherwise the archive is kept for a later try.
                if (const auto failed = m->extract(archive, folder, progress, {}))
                    result = {failed->archiveAtFault ? UpdateError::Code::extractionFailed : UpdateError::Code::installFailed,
                              failed->why, {}, failed->archiveAtFault};
            }
            if (result.why.isEmpty()) {
                QString problem;
                // The manifest must match the promised version and list this program, or the
                // unpacked release counts as damaged.
                result.manifest = ReleaseManifest::read(folder, release.versionString, program, &problem);
                if (!result.manifest)
                    result = {UpdateError::Code::extractionFailed, problem, {}};
            }
            onMainThread([this, owner, result] { onPrepared(owner, result); });
        });
    }

    void onPrepared(quint64 owner, const Prepared &result)
    {
        // A result for an ended session is ignored.
        if (owner != session)
            return;
        if (!result.why.isEmpty()) {
            discardStaging();
            // A failure of the helper keeps the cached archive, and the user is not told that the
            // update was damaged.
            if (!result.downloadAtFault) {
                qCWarning(lcUpdates) << "The update could not be checked:" << result.why;
                fail(UpdateError::Code::installFailed, text("The update could not be installed. You keep the version you have."));
                return;
            }
            qCWarning(lcUpdates) << "The update was refused:" << result.why;
            // A download that fails its checks is of no further use.
            QFile::remove(cachedArchive(*item));
            if (result.code == UpdateError::Code::signatureInvalid)
                fail(result.code, text("The update is not signed by the maker of %@, so it was not installed.", {appName}));
            else
                fail(result.code, text("The update is damaged and could not be installed. Try again later."));
            return;
        }
        manifest = result.manifest;
        phase = Phase::ready;
        // Dismissing keeps the staged release for installAtQuit, and skipping discards it.
        driver.showReadyToInstallAndRelaunch(once<UpdateChoice>([this](UpdateChoice choice) {
            switch (choice) {
            case UpdateChoice::install:
                install();
                return;
            case UpdateChoice::dismiss:
                installOnQuit = true;
                endSession();
                return;
            case UpdateChoice::skip:
                skip();
                return;
            }
        }));
    }

    // --- install and relaunch -----------------------------------------------------------------

    InstallTree::Probe probe() const
    {
        // Only the arguments come from the environment; the timeout stays at the Probe default of
        // 30000 ms.
        InstallTree::Probe p;
        p.arguments = env.probeArguments;
        return p;
    }

    void install()
    {
        // The callback passed to showInstallingUpdate quits only once the relaunch has begun. The
        // tree, staging folder and manifest are copied into the job, so the worker shares no
        // member with the main thread.
        phase = Phase::installing;
        installOnQuit = false;
        driver.showInstallingUpdate(false, once<>([this] {
            if (phase == Phase::relaunching && env.quit)
                env.quit();
        }));
        const QString folder = staging;
        const ReleaseManifest release = *manifest;
        const quint64 owner = session;
        const InstallTree installTree = tree;
        const QString running = currentVersion;
        const InstallTree::Probe startCheck = probe();
        runInWorker([this, folder, release, owner, installTree, running, startCheck] {
            const auto failed = installTree.install(folder, release, running, startCheck);
            onMainThread([this, owner, failed] { onInstalled(owner, failed); });
        });
    }

    void onInstalled(quint64 owner, const std::optional<QString> &failed)
    {
        // On success the cached archive is removed, the delegate is told, and the successor is
        // started from the launch path. The program quits only if the successor started; otherwise
        // it stays idle and reports an install without relaunch.
        if (owner != session)
            return;
        const UpdateItem release = *item;
        discardStaging();
        if (failed) {
            qCWarning(lcUpdates) << "The update could not be installed:" << *failed;
            fail(UpdateError::Code::installFailed, text("The update could not be installed. You keep the version you have."));
            return;
        }
        QFile::remove(cachedArchive(release));
        qCInfo(lcUpdates) << "Installed" << release.versionString << "; relaunching" << tree.launchPath();
        if (delegate)
            delegate->updaterWillRelaunchApplication();
        if (env.startSuccessor && env.startSuccessor(tree.launchPath())) {
            phase = Phase::relaunching;
            driver.showUpdateInstalledAndRelaunched(true, once<>([] {}));
            if (env.quit)
                env.quit();
            return;
        }
        phase = Phase::idle;
        driver.showUpdateInstalledAndRelaunched(false, once<>([this] { endSession(); }));
    }

    void installAtQuit()
    {
        // Runs on the main thread during aboutToQuit and blocks until the install ends. It does
        // nothing without a staged release or while an install is already under way, and it stops
        // any running worker first.
        if (!installOnQuit || staging.isEmpty() || !manifest || phase == Phase::installing || phase == Phase::relaunching)
            return;
        installOnQuit = false;
        stopWork = true;
        if (worker)
            worker->wait();
        if (const auto failed = tree.install(staging, *manifest, currentVersion, probe()))
            qCWarning(lcUpdates) << "The update could not be installed at quit:" << *failed;
        staging.clear();
        manifest.reset();
    }

    // --- endings ------------------------------------------------------------------------------

    // Whatever failed, a helper upgraded beside this program fails every job until it restarts:
    // the user is told so rather than to check their connection.
    void fail(UpdateError::Code code, const QString &message)
    {
        // Running transfers stop and the phase returns to idle before the error is shown;
        // dismissing the error ends the session.
        stopTransfers();
        phase = Phase::idle;
        const QString said = needsRestart() ? SoftwareUpdater::restartText(appName) : message;
        driver.showUpdaterError(UpdateError{code, said}, once<>([this] { endSession(); }));
    }

    // False until the module has been loaded.
    bool needsRestart() const { return module && module->outdated(); }

    void endSession()
    {
        // The new session number disables every once() callback handed out so far. A relaunching
        // phase is kept, which also stops installAtQuit from running.
        stopTransfers();
        session++;
        if (phase != Phase::relaunching)
            phase = Phase::idle;
        item.reset();
        driver.dismissUpdateInstallation();
    }

    void stopTransfers()
    {
        // The transfer goes before its file is closed and removed. check and headRequest are left
        // alone.
        transfer.reset();
        notes.reset();
        if (partial) {
            const QString path = partial->fileName();
            partial.reset();
            QFile::remove(path);
        }
    }

    void discardStaging()
    {
        // Waits for the worker, because it may still be unpacking into the folder that is about to
        // be removed.
        if (worker)
            worker->wait();
        if (!staging.isEmpty())
            QDir(staging).removeRecursively();
        staging.clear();
        manifest.reset();
        installOnQuit = false;
    }

    // Downloads of releases no newer than this one are of no use any more, nor are broken ones.
    void cleanCache()
    {
        // Example with current 1.4: 1.5.archive stays, while 1.4.archive, 1.3.archive,
        // 1.5.download and any non-archive file are removed.
        QDir cache(env.cacheFolder);
        for (const QString &name : cache.entryList(QDir::Files)) {
            const bool archive = name.endsWith(archiveSuffix);
            // For a name without the suffix, this cut yields a meaningless string, but such files
            // are removed anyway.
            const QString version = name.left(name.size() - archiveSuffix.size());
            if (!archive || !isValidVersion(version) || compareVersions(version, currentVersion) <= 0)
                cache.remove(name);
        }
    }
};

SoftwareUpdater::SoftwareUpdater(const tamble::InfoDictionary &hostBundle, const tamble::InfoDictionary &applicationBundle,
                                 UserDriver &userDriver, SoftwareUpdaterDelegate *delegate, QObject *parent)
    : SoftwareUpdater(UpdaterEnvironment::forThisProgram(), hostBundle, applicationBundle, userDriver, delegate, parent)
{
}

SoftwareUpdater::SoftwareUpdater(UpdaterEnvironment environment, const tamble::InfoDictionary &hostBundle,
                                 const tamble::InfoDictionary &applicationBundle, UserDriver &userDriver,
                                 SoftwareUpdaterDelegate *delegate, QObject *parent)
    : QObject(parent), d(std::make_unique<Private>(this, std::move(environment), hostBundle, applicationBundle, userDriver, delegate))
{
    // The schedule timer lives in Private, so its timeout is forwarded here.
    connect(&d->scheduleTimer, &QTimer::timeout, this, [this] { d->onScheduleTimer(); });
    // Without an application object there is no aboutToQuit, so a dismissed release stays
    // uninstalled.
    if (QCoreApplication::instance())
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [this] { d->installAtQuit(); });
}

SoftwareUpdater::~SoftwareUpdater() = default;

std::optional<UpdateError> SoftwareUpdater::start()
{
    // Without a feed address, or once started, this returns no error and does nothing. finishStart
    // tidies the install tree before cleanCache drops old downloads.
    if (!d->env.feedURL || d->started)
        return std::nullopt;
    if (d->env.publicKey.size() != 32)
        return UpdateError{UpdateError::Code::other, QStringLiteral("the build's update key is not an Ed25519 public key")};
    if (!isValidVersion(d->currentVersion))
        return UpdateError{UpdateError::Code::other, QStringLiteral("the version \"%1\" is not a release version").arg(d->currentVersion)};
    if (!d->env.defaults || !d->env.clock)
        return UpdateError{UpdateError::Code::other, QStringLiteral("the updater has no defaults suite or clock")};
    d->started = true;
    d->startedAt = d->now();
    d->tree.finishStart();
    d->cleanCache();

    Defaults &defaults = *d->env.defaults;
    // A last-check date in the future, as after the clock was set back, is moved back to now so
    // the schedule counts from a past moment.
    if (const auto last = defaults.date(keys::lastCheck); last && last->seconds > d->now())
        defaults.set(keys::lastCheck, tamble::Date(d->now()));
    const auto permission = defaults.boolValue(keys::automaticChecks);
    if (!permission) {
        // Asked on the second launch, once the program has shown what it is.
        if (!defaults.boolValue(keys::launchedBefore).value_or(false))
            defaults.set(keys::launchedBefore, true);
        else
            QTimer::singleShot(0, this, [this] { d->askPermission(); });
    } else {
        d->scheduleNext();
    }
    return std::nullopt;
}

void SoftwareUpdater::checkForUpdates()
{
    // Without a feed address the user is told that this copy does not update itself, in a session
    // of its own.
    if (!d->env.feedURL) {
        d->session++;
        d->driver.showUpdaterError(
            UpdateError{UpdateError::Code::notSelfUpdating,
                        text("This copy of %@ does not update itself: updates come from the package manager that installed it.", {d->appName})},
            d->once<>([this] { d->endSession(); }));
        return;
    }
    // While an offer, download or install is under way, the updater's window is brought forward
    // instead of starting a check.
    if (d->phase != Private::Phase::idle) {
        if (d->driver.supportsShowUpdateInFocus())
            d->driver.showUpdateInFocus();
        return;
    }
    // A user's check already under way is left alone, whereas a background check is replaced by a
    // user's one.
    if (d->check && d->checkIsUsers)
        return;
    d->startCheck(true);
}

std::optional<QUrl> SoftwareUpdater::feedURL() const
{
    return d->env.feedURL;
}

bool SoftwareUpdater::needsRestart() const
{
    return d->needsRestart();
}

QString SoftwareUpdater::restartText(const QString &appName)
{
    return text("%@ was updated while it was running. Restart %@, then check for updates again.", {appName, appName});
}

void SoftwareUpdater::probe(const QUrl &url, int timeoutMs, std::function<void(std::optional<int>)> answered)
{
    QString why;
    // Only one head request is kept, and a new probe replaces the previous one.
    UpdateModule *m = d->loadModule(&why);
    if (!m) {
        qCWarning(lcUpdates) << "Cannot ask the update server:" << why;
        // Later, as an answer from the network would come.
        d->headRequest.reset();
        QTimer::singleShot(0, this, [answered = std::move(answered)] { answered(std::nullopt); });
        return;
    }
    d->headRequest = m->head(url, d->env.authorities, timeoutMs, std::move(answered));
}

} // namespace vorelo::updates
