// The standard driver's windows on Qt's offscreen platform: texts, buttons, answers, the framework mark.
#include "platform/texts/Texts.hpp"
#include "tests/support/Palettes.hpp"
#include "tests/support/Renders.hpp"
#include "tests/support/WaitFor.hpp"
#include "updates/FrameworkWindow.hpp"
#include "updates/StandardUserDriver.hpp"
#include "updates/standard/ReleaseNotesView.hpp"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTemporaryDir>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace vorelo;
using namespace vorelo::updates;

namespace {

const tamble::InfoDictionary bundle{{"CFBundleDisplayName", std::string("Vorelo")},
                                    {"CFBundleShortVersionString", std::string("1.0.0")}};

UpdateItem release()
{
    UpdateItem item;
    item.versionString = "2.0.0";
    item.displayVersion = "2.0";
    item.itemDescription = "<h2>What’s new</h2><ul><li>Gentler reminders</li><li>A calmer widget</li></ul>";
    item.itemDescriptionFormat = "html";
    return item;
}

QList<QWidget *> visibleWindows()
{
    QList<QWidget *> out;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible())
            out.append(w);
    return out;
}

QWidget *window(const QString &name)
{
    for (QWidget *w : visibleWindows())
        if (w->objectName() == name)
            return w;
    return nullptr;
}

QPushButton *button(const QString &windowName, const QString &name)
{
    QWidget *w = window(windowName);
    return w ? w->findChild<QPushButton *>(name) : nullptr;
}

QString label(const QString &windowName, const QString &name)
{
    QWidget *w = window(windowName);
    auto *l = w ? w->findChild<QLabel *>(name) : nullptr;
    return l ? l->text() : QString();
}

QStringList buttonTitles(const QString &windowName)
{
    QStringList titles;
    if (QWidget *w = window(windowName))
        for (auto *b : w->findChildren<QPushButton *>())
            if (b->isVisibleTo(w))
                titles.append(b->text());
    return titles;
}

struct Answers {
    QList<UpdateChoice> choices;
    int callbacks = 0;
    UpdateReply reply()
    {
        return [this](UpdateChoice c) { choices.append(c); };
    }
    Callback callback()
    {
        return [this] { ++callbacks; };
    }
};

} // namespace

TEST(StandardUserDriver, TheFoundWindowOffersTheUpdateAndAnswersOnce)
{
    StandardUserDriver driver(bundle);
    Answers answers;
    driver.showUpdateFound(release(), UpdateState{true, UpdateState::notDownloaded}, answers.reply());
    QWidget *found = window("UpdateFoundWindow");
    ASSERT_TRUE(found);
    EXPECT_TRUE(isFrameworkWindow(found));
    EXPECT_EQ(found->windowTitle(), "Software Update");
    EXPECT_EQ(label("UpdateFoundWindow", "heading"), "A new version of Vorelo is available!");
    EXPECT_EQ(label("UpdateFoundWindow", "message"), "Vorelo 2.0 is now available—you have 1.0.0. Would you like to download it now?");
    EXPECT_EQ(buttonTitles("UpdateFoundWindow"), QStringList({"Skip This Version", "Remind Me Later", "Install Update"}));
    EXPECT_TRUE(button("UpdateFoundWindow", "install")->isDefault());
    EXPECT_TRUE(found->findChild<ReleaseNotesView *>()->toPlainText().contains("Gentler reminders"));

    button("UpdateFoundWindow", "install")->click();
    EXPECT_EQ(answers.choices, QList<UpdateChoice>({UpdateChoice::install}));
    EXPECT_FALSE(found->isVisible());

    // Closed with its title bar: "later"; and a window the updater dismisses answers nothing.
    driver.showUpdateFound(release(), UpdateState{false, UpdateState::notDownloaded}, answers.reply());
    window("UpdateFoundWindow")->close();
    EXPECT_EQ(answers.choices.last(), UpdateChoice::dismiss);
    driver.showUpdateFound(release(), UpdateState{false, UpdateState::notDownloaded}, answers.reply());
    button("UpdateFoundWindow", "skip")->click();
    EXPECT_EQ(answers.choices.last(), UpdateChoice::skip);
    driver.showUpdateFound(release(), UpdateState{false, UpdateState::notDownloaded}, answers.reply());
    driver.dismissUpdateInstallation();
    EXPECT_TRUE(visibleWindows().isEmpty());
    EXPECT_EQ(answers.choices.size(), 3);
}

TEST(StandardUserDriver, TheFoundWindowFollowsTheStageAndTheKindOfRelease)
{
    StandardUserDriver driver(bundle);
    Answers answers;
    UpdateItem info = release();
    info.isInformationOnly = true;
    info.isCritical = true;
    driver.showUpdateFound(info, UpdateState{true, 0}, answers.reply());
    EXPECT_EQ(buttonTitles("UpdateFoundWindow"), QStringList({"Skip This Version", "Remind Me Later", "Learn More…"}));
    EXPECT_TRUE(label("UpdateFoundWindow", "message").endsWith("\nThis is an important update."));

    driver.showUpdateFound(release(), UpdateState{false, UpdateState::installing}, answers.reply());
    EXPECT_EQ(buttonTitles("UpdateFoundWindow").last(), "Install and Relaunch");
    EXPECT_EQ(label("UpdateFoundWindow", "message"), "Vorelo 2.0 is ready to install. Would you like to restart Vorelo now to use it?");
    driver.showUpdateFound(release(), UpdateState{false, UpdateState::downloaded}, answers.reply());
    EXPECT_TRUE(label("UpdateFoundWindow", "message").startsWith("Vorelo 2.0 has been downloaded"));

    // Notes from their own address arrive later; HTML from the feed loads nothing.
    UpdateItem later = release();
    later.itemDescription.reset();
    later.releaseNotesURL = QUrl("https://vorelo.app/notes.html");
    driver.showUpdateFound(later, UpdateState{}, answers.reply());
    auto *notes = window("UpdateFoundWindow")->findChild<ReleaseNotesView *>();
    EXPECT_EQ(notes->toPlainText(), "Loading release notes…");
    QTemporaryDir dir;
    QFile secret(dir.filePath("secret.html"));
    secret.open(QIODevice::WriteOnly);
    secret.write("<p>secret</p>");
    secret.close();
    driver.showUpdateReleaseNotes("<p>Fixed</p><img src=\"" + QUrl::fromLocalFile(secret.fileName()).toEncoded() + "\">");
    EXPECT_TRUE(notes->toPlainText().startsWith("Fixed"));
    EXPECT_FALSE(notes->loadResource(QTextDocument::HtmlResource, QUrl::fromLocalFile(secret.fileName())).isValid());

    UpdateItem plain = release();
    plain.itemDescription = "  <b>not bold</b>\n";
    plain.itemDescriptionFormat = "plain text";
    driver.showUpdateFound(plain, UpdateState{}, answers.reply());
    EXPECT_EQ(notes->toPlainText(), "<b>not bold</b>");
    driver.dismissUpdateInstallation();
}

TEST(StandardUserDriver, OneStatusWindowShowsCheckDownloadPreparationAndInstall)
{
    StandardUserDriver driver(bundle);
    Answers answers;
    driver.showUserInitiatedUpdateCheck(answers.callback());
    EXPECT_EQ(label("UpdateStatusWindow", "heading"), "Checking for updates…");
    QWidget *status = window("UpdateStatusWindow");
    EXPECT_TRUE(isFrameworkWindow(status));
    button("UpdateStatusWindow", "cancel")->click();
    EXPECT_EQ(answers.callbacks, 1);
    EXPECT_FALSE(window("UpdateStatusWindow"));
    // Kept, hidden, it holds no window-system window and no pixels until it shows again.
    ASSERT_TRUE(vorelo::testing::waitFor([status] { return !status->windowHandle(); }));
    EXPECT_FALSE(status->backingStore());

    driver.showUpdateFound(release(), UpdateState{}, answers.reply());
    driver.showDownloadInitiated(answers.callback());
    EXPECT_FALSE(window("UpdateFoundWindow"));
    EXPECT_EQ(window("UpdateStatusWindow"), status);
    EXPECT_TRUE(status->windowHandle());
    EXPECT_EQ(label("UpdateStatusWindow", "heading"), "Downloading update…");
    driver.showDownloadDidReceiveExpectedContentLength(4'000'000);
    driver.showDownloadDidReceiveData(1'000'000);
    driver.showDownloadDidReceiveData(1'000'000);
    auto *bar = window("UpdateStatusWindow")->findChild<QProgressBar *>();
    EXPECT_EQ(bar->value() * 2, bar->maximum());
    EXPECT_EQ(label("UpdateStatusWindow", "progressDetail"), "1.9 MB of 3.8 MB");

    driver.showDownloadDidStartExtractingUpdate();
    EXPECT_EQ(label("UpdateStatusWindow", "heading"), "Preparing to install…");
    EXPECT_TRUE(buttonTitles("UpdateStatusWindow").isEmpty());
    driver.showExtractionReceivedProgress(0.25);
    EXPECT_EQ(bar->value() * 4, bar->maximum());

    driver.showReadyToInstallAndRelaunch(answers.reply());
    EXPECT_EQ(label("UpdateStatusWindow", "heading"), "Ready to Install");
    EXPECT_EQ(label("UpdateStatusWindow", "message"),
              "Install Vorelo 2.0 now and Vorelo restarts, or it is installed the next time you quit Vorelo.");
    EXPECT_EQ(buttonTitles("UpdateStatusWindow"), QStringList({"Install on Quit", "Install and Relaunch"}));
    EXPECT_FALSE(bar->isVisibleTo(window("UpdateStatusWindow")));
    button("UpdateStatusWindow", "installAndRelaunch")->click();
    EXPECT_EQ(answers.choices.last(), UpdateChoice::install);
    driver.showInstallingUpdate(false, answers.callback());
    EXPECT_EQ(label("UpdateStatusWindow", "heading"), "Installing update…");
    const int before = answers.callbacks;
    driver.showUpdateInstalledAndRelaunched(true, answers.callback());
    EXPECT_EQ(answers.callbacks, before + 1);
    EXPECT_TRUE(visibleWindows().isEmpty());
}

TEST(StandardUserDriver, AlertsAndThePermissionQuestion)
{
    StandardUserDriver driver(bundle);
    Answers answers;
    driver.showUpdateNotFound(UpdateError{UpdateError::Code::noUpdateFound, "Vorelo 1.0.0 is currently the newest version available."},
                              answers.callback());
    EXPECT_EQ(label("UpdateNotFoundWindow", "heading"), "You’re up to date!");
    button("UpdateNotFoundWindow", "ok")->click();
    EXPECT_EQ(answers.callbacks, 1);

    // A failure is an error; a copy that leaves updating to its package manager only says so.
    QApplication::setWindowIcon(QIcon(qEnvironmentVariable("VORELO_SOURCE_DIR") + "/resources/icons/vorelo.svg"));
    const QImage information = QApplication::style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(64, 64).toImage();
    const struct {
        UpdateError::Code code;
        QString window;
        QString heading;
        bool informationIcon;
    } reports[] = {
        {UpdateError::Code::downloadFailed, "UpdateErrorWindow", "Update Error!", false},
        {UpdateError::Code::notSelfUpdating, "UpdatesElsewhereWindow", "Updated by your package manager", true},
    };
    for (const auto &report : reports) {
        SCOPED_TRACE(report.window.toStdString());
        const int before = answers.callbacks;
        driver.showUpdaterError(UpdateError{report.code, "What happened."}, answers.callback());
        ASSERT_EQ(visibleWindows().size(), 1);
        ASSERT_TRUE(window(report.window));
        EXPECT_EQ(label(report.window, "heading"), report.heading);
        EXPECT_EQ(label(report.window, "message"), "What happened.");
        const QImage icon = window(report.window)->findChild<QLabel *>("icon")->pixmap().toImage();
        EXPECT_EQ(icon == information, report.informationIcon);
        window(report.window)->close();
        EXPECT_EQ(answers.callbacks, before + 1);
    }

    driver.showUpdateInstalledAndRelaunched(false, answers.callback());
    EXPECT_EQ(label("UpdateInstalledWindow", "heading"), "Update Installed");
    button("UpdateInstalledWindow", "ok")->click();
    EXPECT_EQ(answers.callbacks, 4);

    QList<bool> permissions;
    driver.showUpdatePermissionRequest({"Vorelo"}, [&](UpdatePermissionResponse r) { permissions.append(r.automaticUpdateChecks); });
    EXPECT_TRUE(isFrameworkWindow(window("UpdatePermissionWindow")));
    EXPECT_EQ(buttonTitles("UpdatePermissionWindow"), QStringList({"Don’t Check", "Check Automatically"}));
    button("UpdatePermissionWindow", "checkAutomatically")->click();
    driver.showUpdatePermissionRequest({"Vorelo"}, [&](UpdatePermissionResponse r) { permissions.append(r.automaticUpdateChecks); });
    window("UpdatePermissionWindow")->close();
    EXPECT_EQ(permissions, QList<bool>({true})) << "closed without an answer, nothing is stored";
}

TEST(StandardUserDriver, SpeaksSpanish)
{
    setTextLocale(TextLocale{"es", "ES"});
    StandardUserDriver driver(bundle);
    Answers answers;
    driver.showUpdateFound(release(), UpdateState{}, answers.reply());
    EXPECT_EQ(window("UpdateFoundWindow")->windowTitle(), "Actualización de software");
    EXPECT_EQ(label("UpdateFoundWindow", "heading"), "¡Hay una nueva versión de Vorelo!");
    EXPECT_EQ(buttonTitles("UpdateFoundWindow"), QStringList({"Omitir esta versión", "Recordármelo más tarde", "Instalar actualización"}));
    driver.dismissUpdateInstallation();
    setTextLocale(TextLocale{});
}

// Every window, light and dark, for a look at build/renders/update-*.png.
TEST(StandardUserDriver, RendersEveryWindow)
{
    const QPalette light = QApplication::palette();
    // The program sets its icon; here the one from the source tree stands in.
    QApplication::setWindowIcon(QIcon(qEnvironmentVariable("VORELO_SOURCE_DIR") + "/resources/icons/vorelo.svg"));
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    for (const bool dark : {false, true}) {
        vorelo::testing::ScopedPalette palette(dark ? vorelo::testing::darkPalette() : vorelo::testing::lightPalette());
        const QString theme = dark ? "dark" : "light";
        StandardUserDriver driver(bundle);
        Answers answers;
        const auto save = [&](const QString &windowName, const QString &name) {
            QWidget *w = window(windowName);
            ASSERT_TRUE(w) << name.toStdString();
            EXPECT_TRUE(vorelo::testing::saveRender(*w, "update-" + name + "-" + theme));
        };
        driver.showUpdateFound(release(), UpdateState{}, answers.reply());
        save("UpdateFoundWindow", "found");
        UpdateItem bare = release();
        bare.itemDescription.reset();
        driver.showUpdateFound(bare, UpdateState{}, answers.reply());
        save("UpdateFoundWindow", "found-without-notes");
        driver.showUserInitiatedUpdateCheck(answers.callback());
        save("UpdateStatusWindow", "checking");
        driver.showDownloadInitiated(answers.callback());
        driver.showDownloadDidReceiveExpectedContentLength(31'457'280);
        driver.showDownloadDidReceiveData(12'000'000);
        save("UpdateStatusWindow", "downloading");
        driver.showDownloadDidStartExtractingUpdate();
        driver.showExtractionReceivedProgress(0.6);
        save("UpdateStatusWindow", "preparing");
        driver.showReadyToInstallAndRelaunch(answers.reply());
        save("UpdateStatusWindow", "ready");
        driver.showUpdaterError(UpdateError{UpdateError::Code::signatureInvalid,
                                            "The update is not signed by the maker of Vorelo, so it was not installed."},
                                answers.callback());
        save("UpdateErrorWindow", "error");
        driver.showUpdaterError(UpdateError{UpdateError::Code::notSelfUpdating,
                                            "This copy of Vorelo does not update itself: updates come from the package "
                                            "manager that installed it."},
                                answers.callback());
        save("UpdatesElsewhereWindow", "elsewhere");
        driver.showUpdatePermissionRequest({"Vorelo"}, [](UpdatePermissionResponse) {});
        save("UpdatePermissionWindow", "permission");
    }
    QApplication::setPalette(light);
}
