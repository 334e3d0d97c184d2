/*
 * Shows the updater's steps to the user in a small set of windows: an offer window with release
 * notes, one status window reused for checking, downloading, extracting and installing, a one-off
 * alert, and a permission question. Calls that open an offer, a check, a download or an alert
 * first close the session's windows through hideSessionWindows, so one step shows at a time.
 * Windows are built on first use and kept in Private. Replies that several buttons and a close can
 * give go through answeredOnce. Download byte counts live in Private between calls and are reset
 * when a download starts or the session ends.
 */
#include "updates/StandardUserDriver.hpp"

#include "platform/bundleinfo/BundleInfo.hpp"
#include "platform/texts/Texts.hpp"
#include "updates/standard/ReleaseNotesView.hpp"
#include "updates/standard/UpdateWindow.hpp"

#include <QLabel>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace vorelo::updates {

namespace {

// Formats a byte count in the text locale with one decimal and 1024-based units, so 1572864 gives
// "1.5 MB", with the locale's decimal sign.
QString byteCount(quint64 bytes)
{
    return QLocale(textLocale().icuName()).formattedDataSize(qint64(bytes), 1, QLocale::DataSizeTraditionalFormat);
}

// The buttons' actions for one reply: whichever way the window ends answers it, once.
auto answeredOnce(UpdateReply reply)
{
    // Every action made from one call shares this one holder, so the first to run answers and the
    // rest find it empty.
    auto answer = std::make_shared<UpdateReply>(std::move(reply));
    return [answer](UpdateChoice choice) {
        return [answer, choice] {
            if (*answer) {
                // The reply is taken out before it is called, so anything the call sets off, such
                // as the window's own close handler, finds the holder empty and cannot answer
                // again.
                const UpdateReply once = std::exchange(*answer, nullptr);
                once(choice);
            }
        };
    };
}

} // namespace

// The driver's windows and download counters. The widgets held as raw pointers are children of
// their window and are deleted with it; they stay null until that window is first built, which is
// why callers check them.
struct StandardUserDriver::Private {
    QString appName;
    QString currentVersion;
    // Set by showUpdateFound and used again by the ready-to-install and installed messages.
    QString offeredVersion; // display version of the update in hand

    // The windows live as long as the driver and are shown again for each step.
    std::unique_ptr<UpdateWindow> found;
    ReleaseNotesView *notes = nullptr;
    QLabel *notesTitle = nullptr;
    std::unique_ptr<UpdateWindow> status;
    QProgressBar *progress = nullptr;
    QLabel *detail = nullptr;
    // Rebuilt by each showAlert, which destroys the previous alert.
    std::unique_ptr<UpdateWindow> alert;
    // Rebuilt for each permission request and left out of hideSessionWindows, so the question
    // stays up while session steps change.
    std::unique_ptr<UpdateWindow> permission;

    // Byte counts of the current download; expected stays 0 while the length is unknown, and then
    // no progress is shown.
    quint64 expected = 0;
    quint64 received = 0;

    // Builds the offer window on first call: the title is the notes' buddy and accessible name,
    // and the notes take the spare height through stretch 1.
    UpdateWindow &foundWindow()
    {
        if (!found) {
            found = std::make_unique<UpdateWindow>(QStringLiteral("UpdateFoundWindow"));
            notesTitle = new QLabel(text("Release Notes:"), found.get());
            notesTitle->setObjectName(QStringLiteral("releaseNotesTitle"));
            notes = new ReleaseNotesView(found.get());
            notes->setAccessibleName(notesTitle->text());
            notesTitle->setBuddy(notes);
            found->contentLayout()->addSpacing(6);
            found->contentLayout()->addWidget(notesTitle);
            found->contentLayout()->addWidget(notes, 1);
        }
        return *found;
    }

    // Builds the status window once; the bar hides its own text because the byte counts go in the
    // detail label below it.
    UpdateWindow &statusWindow()
    {
        if (!status) {
            status = std::make_unique<UpdateWindow>(QStringLiteral("UpdateStatusWindow"));
            progress = new QProgressBar(status.get());
            progress->setObjectName(QStringLiteral("progress"));
            progress->setTextVisible(false);
            detail = new QLabel(status.get());
            detail->setObjectName(QStringLiteral("progressDetail"));
            status->contentLayout()->addWidget(progress);
            status->contentLayout()->addWidget(detail);
            status->setMinimumWidth(480);
        }
        return *status;
    }

    // One step of the status window: what it says, its bar (none: hidden; 0: busy) and its buttons.
    UpdateWindow &showStatus(const QString &heading, const QString &message, std::optional<int> barMaximum)
    {
        UpdateWindow &w = statusWindow();
        // Clearing the buttons and close handler keeps a previous step's cancel or reply from
        // firing from this step's window.
        w.clearButtons();
        w.onClose = nullptr;
        w.setHeading(heading);
        w.setMessage(message);
        progress->setVisible(barMaximum.has_value());
        if (barMaximum) {
            progress->setRange(0, *barMaximum);
            progress->setValue(0);
        }
        // The detail line is hidden at each step; updateDownloadDetail shows it again once a
        // length is known.
        detail->clear();
        detail->setVisible(false);
        w.fitToContents();
        return w;
    }

    UpdateWindow &showAlert(const QString &objectName, const QString &heading, const QString &message, const Callback &acknowledgement)
    {
        alert = std::make_unique<UpdateWindow>(objectName);
        alert->setHeading(heading);
        alert->setMessage(message);
        // Closing the window and pressing OK both lead to the same acknowledgement.
        alert->onClose = acknowledgement;
        alert->addButton(QStringLiteral("ok"), text("OK"), acknowledgement, true);
        alert->fitToContents();
        alert->present();
        return *alert;
    }

    // The permission window is left out, so a pending question stays up.
    void hideSessionWindows()
    {
        for (UpdateWindow *w : {found.get(), status.get(), alert.get()})
            if (w)
                w->closeQuietly();
    }

    void updateDownloadDetail()
    {
        // Unknown length: the bar stays as it is and no byte counts are shown.
        if (expected == 0)
            return;
        // The bar counts in thousandths, so lengths past what an int holds still fit.
        progress->setRange(0, 1000);
        // Example: 3,000,000 of 12,000,000 bytes gives 250; received past expected is capped, so
        // the bar never passes 1000.
        progress->setValue(int(std::min<quint64>(received, expected) * 1000 / expected));
        detail->setText(text("%@ of %@", {byteCount(received), byteCount(expected)}));
        // The window is resized only when the line first appears, not on each chunk.
        if (!detail->isVisible()) {
            detail->setVisible(true);
            status->fitToContents();
        }
    }
};

// The app name and current version are read from the host bundle once and fill every message.
StandardUserDriver::StandardUserDriver(const tamble::InfoDictionary &hostBundle) : d(std::make_unique<Private>())
{
    d->appName = bundleDisplayName(hostBundle);
    d->currentVersion = bundleString(hostBundle, bundlekeys::shortVersion);
}

StandardUserDriver::~StandardUserDriver() = default;

void StandardUserDriver::showUpdateFound(const UpdateItem &item, const UpdateState &state, UpdateReply reply)
{
    // Another step's windows close before the offer shows.
    d->hideSessionWindows();
    d->offeredVersion = item.displayVersion;
    UpdateWindow &w = d->foundWindow();
    w.clearButtons();
    w.setHeading(text("A new version of %@ is available!", {d->appName}));
    QString message;
    // The cases are checked in order, so an information-only item gets the web-page message
    // whatever its stage; a critical item in any case gets the extra line.
    if (item.isInformationOnly)
        message = text("%@ %@ is now available—you have %@. Its page on the web tells you more.",
                       {d->appName, item.displayVersion, d->currentVersion});
    else if (state.stage == UpdateState::installing)
        message = text("%@ %@ is ready to install. Would you like to restart %@ now to use it?",
                       {d->appName, item.displayVersion, d->appName});
    else if (state.stage == UpdateState::downloaded)
        message = text("%@ %@ has been downloaded and is ready to use. Would you like to install it now?",
                       {d->appName, item.displayVersion});
    else
        message = text("%@ %@ is now available—you have %@. Would you like to download it now?",
                       {d->appName, item.displayVersion, d->currentVersion});
    if (item.isCritical)
        message += u'\n' + text("This is an important update.");
    w.setMessage(message);

    // Notes carried in the feed show at once; with only a URL a placeholder shows until
    // showUpdateReleaseNotes or its failure replaces it.
    const bool hasNotes = item.itemDescription || item.releaseNotesURL;
    d->notesTitle->setVisible(hasNotes);
    d->notes->setVisible(hasNotes);
    if (item.itemDescription)
        d->notes->setNotes(*item.itemDescription, item.itemDescriptionFormat);
    else if (item.releaseNotesURL)
        d->notes->setPlainText(text("Loading release notes…"));
    // Room to read the notes.
    w.fitToContents(hasNotes ? QSize(600, 440) : QSize());

    // The reply is answered once, by whichever way the window ends.
    const auto answerWith = answeredOnce(std::move(reply));
    // Closing the window answers like Remind Me Later.
    w.onClose = answerWith(UpdateChoice::dismiss);
    w.addButton(QStringLiteral("skip"), text("Skip This Version"), answerWith(UpdateChoice::skip));
    w.addButton(QStringLiteral("later"), text("Remind Me Later"), answerWith(UpdateChoice::dismiss));
    // For an information-only item the main button still answers install.
    if (item.isInformationOnly)
        w.addButton(QStringLiteral("learnMore"), text("Learn More…"), answerWith(UpdateChoice::install), true);
    else
        w.addButton(QStringLiteral("install"),
                    state.stage == UpdateState::installing ? text("Install and Relaunch") : text("Install Update"),
                    answerWith(UpdateChoice::install), true);
    w.present();
}

void StandardUserDriver::showUpdateInFocus()
{
    // Only windows already visible are raised; the permission window is not among them.
    for (UpdateWindow *w : {d->found.get(), d->status.get(), d->alert.get()})
        if (w && w->isVisible())
            w->present();
}

void StandardUserDriver::dismissUpdateInstallation()
{
    d->hideSessionWindows();
    // The counters are reset so the next download starts from zero.
    d->expected = d->received = 0;
}

void StandardUserDriver::showUpdatePermissionRequest(const UpdatePermissionRequest &request, PermissionReply reply)
{
    d->permission = std::make_unique<UpdateWindow>(QStringLiteral("UpdatePermissionWindow"));
    UpdateWindow &w = *d->permission;
    w.setHeading(text("Check for updates automatically?"));
    // An empty name in the request falls back to the bundle's name.
    w.setMessage(text("Should %@ check for updates once a day on its own? You can always check from its settings.",
                      {request.applicationName.isEmpty() ? d->appName : request.applicationName}));
    // Closed without an answer, the question comes again on a later launch.
    w.onClose = nullptr;
    w.addButton(QStringLiteral("dontCheck"), text("Don’t Check"), [reply] { reply(UpdatePermissionResponse{false}); });
    w.addButton(QStringLiteral("checkAutomatically"), text("Check Automatically"),
                [reply] { reply(UpdatePermissionResponse{true}); }, true);
    w.fitToContents();
    w.present();
}

void StandardUserDriver::showUserInitiatedUpdateCheck(Callback cancel)
{
    d->hideSessionWindows();
    UpdateWindow &w = d->showStatus(text("Checking for updates…"), {}, 0);
    // Closing the window and pressing Cancel both call cancel.
    w.onClose = cancel;
    w.addButton(QStringLiteral("cancel"), text("Cancel"), cancel);
    w.present();
}

void StandardUserDriver::showUpdateReleaseNotes(const QByteArray &notes)
{
    // Notes arrive as bytes, read as UTF-8 HTML; nothing is done when the offer window was never
    // built.
    if (d->notes)
        d->notes->setNotes(QString::fromUtf8(notes), QStringLiteral("html"));
}

void StandardUserDriver::showUpdateReleaseNotesFailedToDownload(const UpdateError &error)
{
    // The error text replaces the loading placeholder in the notes area.
    if (d->notes)
        d->notes->setPlainText(error.localizedDescription);
}

void StandardUserDriver::showUpdateNotFound(const UpdateError &error, Callback acknowledgement)
{
    d->hideSessionWindows();
    d->showAlert(QStringLiteral("UpdateNotFoundWindow"), text("You’re up to date!"), error.localizedDescription, acknowledgement);
}

void StandardUserDriver::showUpdaterError(const UpdateError &error, Callback acknowledgement)
{
    d->hideSessionWindows();
    // This code alone gets its own heading and an information icon; every other code shows as an
    // error.
    if (error.code == UpdateError::Code::notSelfUpdating) {
        // Where updates come from is worth knowing, but nothing went wrong.
        d->showAlert(QStringLiteral("UpdatesElsewhereWindow"), text("Updated by your package manager"), error.localizedDescription,
                     acknowledgement)
            .showInformationIcon();
        return;
    }
    d->showAlert(QStringLiteral("UpdateErrorWindow"), text("Update Error!"), error.localizedDescription, acknowledgement);
}

void StandardUserDriver::showDownloadInitiated(Callback cancel)
{
    d->hideSessionWindows();
    // Counters restart here too, as a download may start without a session ending first.
    d->expected = d->received = 0;
    UpdateWindow &w = d->showStatus(text("Downloading update…"), {}, 0);
    w.onClose = cancel;
    w.addButton(QStringLiteral("cancel"), text("Cancel"), cancel);
    w.present();
}

void StandardUserDriver::showDownloadDidReceiveExpectedContentLength(quint64 expectedLength)
{
    d->expected = expectedLength;
    // A new length restarts the received count; the status window may not exist yet, so it is
    // checked first.
    d->received = 0;
    if (d->status)
        d->updateDownloadDetail();
}

void StandardUserDriver::showDownloadDidReceiveData(quint64 length)
{
    // Bytes still add up while the length is unknown, but nothing shows until expected is set.
    d->received += length;
    if (d->status)
        d->updateDownloadDetail();
}

void StandardUserDriver::showDownloadDidStartExtractingUpdate()
{
    // A range of 1000 gives the bar a scale for the extraction fractions, and the earlier byte
    // detail is cleared.
    d->showStatus(text("Preparing to install…"), {}, 1000).present();
}

void StandardUserDriver::showExtractionReceivedProgress(double progress)
{
    if (d->progress)
        d->progress->setValue(int(std::clamp(progress, 0.0, 1.0) * 1000));
}

void StandardUserDriver::showReadyToInstallAndRelaunch(UpdateReply reply)
{
    // No bar at this step: nullopt hides it.
    UpdateWindow &w = d->showStatus(text("Ready to Install"),
                                    text("Install %@ %@ now and %@ restarts, or it is installed the next time you quit %@.",
                                         {d->appName, d->offeredVersion, d->appName, d->appName}),
                                    std::nullopt);
    const auto answerWith = answeredOnce(std::move(reply));
    // Closing, like Install on Quit, answers dismiss.
    w.onClose = answerWith(UpdateChoice::dismiss);
    w.addButton(QStringLiteral("installOnQuit"), text("Install on Quit"), answerWith(UpdateChoice::dismiss));
    // The window stays up while the installing step follows.
    w.addButton(QStringLiteral("installAndRelaunch"), text("Install and Relaunch"), answerWith(UpdateChoice::install), true, false);
    w.present();
}

void StandardUserDriver::showInstallingUpdate(bool applicationTerminated, Callback retryTerminatingApplication)
{
    (void)applicationTerminated;
    (void)retryTerminatingApplication;
    // Both arguments go unused; the step shows a busy bar with no buttons and no close handler, as
    // showStatus cleared them.
    d->showStatus(text("Installing update…"), {}, 0).present();
}

void StandardUserDriver::showUpdateInstalledAndRelaunched(bool relaunched, Callback acknowledgement)
{
    d->hideSessionWindows();
    if (relaunched) {
        // The new one is starting and this one ends: nothing is left to show.
        acknowledgement();
        return;
    }
    // Without a relaunch the user is told to restart by hand, with the version that was offered.
    d->showAlert(QStringLiteral("UpdateInstalledWindow"), text("Update Installed"),
                 text("%@ %@ is installed. Quit %@ and open it again to start using it.", {d->appName, d->offeredVersion, d->appName}),
                 acknowledgement);
}

} // namespace vorelo::updates
