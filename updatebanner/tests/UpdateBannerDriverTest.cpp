/*
 * Tests UpdateBannerUserDriver through an UpdateBannerController built on FakeFramework, with the
 * fixture's banner and in-memory badge. The fixture calls the driver's methods the way the
 * framework would, then checks where each find ended up. A find can reach the bar, shown as
 * banner.offer(), the host's window and a badge of "1". It can also reach the recording standard
 * driver, shown as its list of calls. Each reply the framework hands over is a lambda that logs
 * its name and the choice into answers, so tests can check that every reply is answered at most
 * once and through which route. The bar route needs an active application window from makeWindow.
 */
#include "updatebanner/test/FakeFramework.hpp"
#include "updatebanner/tests/BannerTesting.hpp"
#include "updates/FrameworkWindow.hpp"
#include "updates/StandardUserDriver.hpp"

#include <gtest/gtest.h>

namespace vorelo::testing {
namespace {

using updates::UpdateChoice;
using updates::UpdateItem;
using updates::UpdateState;

UpdateItem item(const QString &version = QStringLiteral("2.0"))
{
    UpdateItem i;
    i.versionString = version;
    i.displayVersion = version;
    // makeOffer turns this HTML list into bullet text, as the offer test expects with "• Faster\n•
    // Calmer".
    i.itemDescription = QStringLiteral("<ul><li>Faster</li><li>Calmer</li></ul>");
    i.itemDescriptionFormat = QStringLiteral("html");
    i.fullReleaseNotesURL = QUrl(QStringLiteral("https://vorelo.app/notes"));
    return i;
}

UpdateState automatic(int stage = UpdateState::notDownloaded)
{
    // The first field is whether the user started the check (compare the Case fields below), so an
    // automatic state is never user-initiated. Stage 0 is notDownloaded.
    return UpdateState{false, stage};
}

class UpdateBannerDriver : public BannerFixture {
protected:
    void SetUp() override
    {
        // Passing true makes the controller start the updater, which the idle controller below
        // shows by leaving starts at 0. framework.updater and framework.standard are filled in
        // during this construction, so the tests can dereference them afterwards.
        controller = std::make_unique<UpdateBannerController>(true, nullptr, banner, framework.make(), bundle);
    }
    UpdateBannerUserDriver &driver() { return controller->userDriver(); }
    // The reply the framework hands over, recording what it is answered.
    updates::UpdateReply reply(const char *name)
    {
        // name is a string literal at every call site, so capturing the pointer stays valid for
        // the fixture's lifetime.
        return [this, name](UpdateChoice c) { answers.emplace_back(name, c); };
    }

    FakeFramework framework;
    std::unique_ptr<UpdateBannerController> controller;
    std::vector<std::pair<std::string, UpdateChoice>> answers;
};

TEST_F(UpdateBannerDriver, AnAutomaticFindWithAWindowGoesToTheBarUntilTheFrameworkAsksForItsWindow)
{
    EXPECT_EQ(framework.updater->starts, 1);
    EXPECT_EQ(framework.updater->driver, &driver());
    auto window = makeWindow(800, 600);
    ASSERT_TRUE(activate(window.get()));

    driver().showUpdateFound(item(), automatic(), reply("first"));
    EXPECT_TRUE(banner.offer());
    EXPECT_EQ(banner.host().window(), window.get());
    EXPECT_EQ(badge.label(), QStringLiteral("1"));
    EXPECT_TRUE(framework.standard->calls.isEmpty());

    // The framework asks for its own window: the bar and its window go away, and the held item and
    // reply move to the standard driver.
    driver().showUpdateInFocus();
    EXPECT_FALSE(banner.offer());
    EXPECT_EQ(banner.host().window(), nullptr);
    EXPECT_EQ(framework.standard->calls, (QStringList{"showUpdateFound", "showUpdateInFocus"}));
    EXPECT_EQ(framework.standard->found, item());
    // The standard driver was handed the reply the bar held, so this answer is logged under
    // "first".
    framework.standard->reply(UpdateChoice::install); // the standard window answers the same reply
    EXPECT_EQ(answers, (std::vector<std::pair<std::string, UpdateChoice>>{{"first", UpdateChoice::install}}));
    // No install frame is recorded, because the bar never chose install.
    EXPECT_EQ(driver().installFrame(), std::nullopt);
}

TEST_F(UpdateBannerDriver, RoutesToTheStandardWindow)
{
    auto window = makeWindow(800, 600);
    struct Case {
        const char *name;
        bool windowOpen;
        bool userInitiated;
        bool critical;
        bool informationOnly;
        std::optional<QString> badge;
    };
    // All four cases skip the bar. Only a check the user started sets no badge; the others show
    // "1" while the framework's window waits.
    const Case cases[] = {
        {"no eligible window", false, false, false, false, QStringLiteral("1")},
        {"user-initiated", true, true, false, false, std::nullopt},
        {"critical", true, false, true, false, QStringLiteral("1")},
        {"information only", true, false, false, true, QStringLiteral("1")},
    };
    for (const auto &c : cases) {
        if (c.windowOpen) {
            ASSERT_TRUE(activate(window.get()));
        } else {
            // A hidden window leaves no window that can carry the bar.
            window->hide();
        }
        framework.standard->calls.clear();
        UpdateItem i = item();
        i.isCritical = c.critical;
        i.isInformationOnly = c.informationOnly;
        driver().showUpdateFound(i, UpdateState{c.userInitiated, 0}, reply(c.name));
        EXPECT_FALSE(banner.offer()) << c.name;
        EXPECT_EQ(framework.standard->calls, QStringList{"showUpdateFound"}) << c.name;
        EXPECT_EQ(badge.label(), c.badge) << c.name;
        // The session ends: the badge for the framework's window goes too.
        driver().dismissUpdateInstallation();
        EXPECT_EQ(badge.label(), std::nullopt) << c.name;
        EXPECT_EQ(framework.standard->calls.last(), QStringLiteral("dismissUpdateInstallation")) << c.name;
    }
    // The standard driver keeps every reply, and the test never invokes them, so nothing is
    // answered.
    EXPECT_TRUE(answers.empty());
}

TEST_F(UpdateBannerDriver, TheBarsChoiceAnswersTheReplyOnce)
{
    auto window = makeWindow(800, 600);
    const std::pair<UpdateBannerChoice, UpdateChoice> cases[] = {
        {UpdateBannerChoice::install, UpdateChoice::install},
        {UpdateBannerChoice::later, UpdateChoice::dismiss},
        {UpdateBannerChoice::skip, UpdateChoice::skip},
    };
    for (const auto &[choice, answer] : cases) {
        ASSERT_TRUE(activate(window.get()));
        answers.clear();
        driver().showUpdateFound(item(), automatic(), reply("bar"));
        ASSERT_TRUE(banner.offer());
        banner.choose(choice);
        // The first choice released the held reply, so these two calls must not append to answers.
        banner.choose(choice);     // nothing held any more
        driver().handle(choice);   // nor here
        EXPECT_EQ(answers, (std::vector<std::pair<std::string, UpdateChoice>>{{"bar", answer}}));
        // Only install records the frame of the window that carried the bar.
        EXPECT_EQ(driver().installFrame().has_value(), choice == UpdateBannerChoice::install);
        EXPECT_EQ(badge.label(), std::nullopt);
    }
}

TEST_F(UpdateBannerDriver, AfterInstallTheFrameworksWindowsOpenWhereTheBarWas)
{
    auto window = makeWindow(801, 401);
    window->move(100, 100);
    ASSERT_TRUE(activate(window.get()));
    driver().showUpdateFound(item(), automatic(), reply("bar"));
    // The frame is read after the window is shown and moved, so it matches what the bar's window
    // occupied when install was chosen.
    const QRectF frame(window->frameGeometry());
    banner.choose(UpdateBannerChoice::install);
    EXPECT_EQ(driver().installFrame(), frame);

    auto progress = makeWindow(400, 200);
    updates::markFrameworkWindow(progress.get());
    using Step = std::function<void()>;
    const std::pair<const char *, Step> steps[] = {
        {"download", [&] { driver().showDownloadInitiated([] {}); }},
        {"extraction", [&] { driver().showDownloadDidStartExtractingUpdate(); }},
        {"ready", [&] { driver().showReadyToInstallAndRelaunch(reply("ready")); }},
    };
    for (const auto &[name, step] : steps) {
        // Moving the window away first means a window left centred by the previous step cannot
        // pass the check.
        progress->move(0, 0);
        progress->show();
        // The expected origin is computed before the step, because the step itself moves the
        // window.
        const QPoint centred = UpdateBannerHost::centredOrigin(frame, QSizeF(progress->frameGeometry().size()));
        step();
        EXPECT_EQ(progress->frameGeometry().topLeft(), centred) << name;
    }

    // Later and skip leave the following windows where the framework put them.
    driver().showUpdateFound(item(QStringLiteral("2.1")), automatic(), reply("again"));
    // Later clears the install frame, so the next framework window keeps the position the
    // framework gave it.
    banner.choose(UpdateBannerChoice::later);
    progress->move(0, 0);
    driver().showDownloadInitiated([] {});
    EXPECT_EQ(progress->frameGeometry().topLeft(), QPoint(0, 0));
}

// The real download window grows once the download's length is known: it is centred again where the
// bar was; a later call that leaves its size alone leaves it where the user moved it.
TEST_F(UpdateBannerDriver, TheDownloadWindowIsCentredAgainWhenItGrows)
{
    // Only the standard driver is swapped for the real one, so a real status window appears while
    // the updater stays fake.
    UpdateBannerController::Framework withWindows = framework.make();
    withWindows.makeStandardDriver = [](const tamble::InfoDictionary &host) -> std::unique_ptr<updates::UserDriver> {
        return std::make_unique<updates::StandardUserDriver>(host);
    };
    UpdateBannerController real(true, nullptr, banner, std::move(withWindows), bundle);
    UpdateBannerUserDriver &driver = real.userDriver();
    auto window = makeWindow(801, 401);
    window->move(100, 100);
    ASSERT_TRUE(activate(window.get()));
    driver.showUpdateFound(item(), automatic(), reply("bar"));
    banner.choose(UpdateBannerChoice::install);
    const QRectF frame = *driver.installFrame();

    // Finds the visible top-level status window by its object name. The result is null when none
    // is shown.
    const auto status = [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QStringLiteral("UpdateStatusWindow"))
                return w;
        return static_cast<QWidget *>(nullptr);
    };
    driver.showDownloadInitiated([] {});
    QWidget *progress = status();
    ASSERT_NE(progress, nullptr);
    const QSize opened = progress->frameGeometry().size();
    EXPECT_EQ(progress->frameGeometry().topLeft(), UpdateBannerHost::centredOrigin(frame, QSizeF(opened)));

    // Learning the length and then receiving data adds a progress line, which changes the window's
    // size. The following assertion checks that the size really changed before the recentring is
    // tested.
    driver.showDownloadDidReceiveExpectedContentLength(4096);
    driver.showDownloadDidReceiveData(1024);
    ASSERT_NE(progress->frameGeometry().size(), opened) << "the progress line made the window grow";
    EXPECT_EQ(progress->frameGeometry().topLeft(),
              UpdateBannerHost::centredOrigin(frame, QSizeF(progress->frameGeometry().size())));

    progress->move(10, 20);
    // The window's size is unchanged by this call, so the user's position at (10, 20) is kept.
    driver.showDownloadDidReceiveData(1024);
    EXPECT_EQ(progress->frameGeometry().topLeft(), QPoint(10, 20));
    // Ends the framework session started by showDownloadInitiated.
    driver.dismissUpdateInstallation();
}

TEST_F(UpdateBannerDriver, ANewerFindReplacesTheHeldOneUnanswered)
{
    auto window = makeWindow(800, 600);
    ASSERT_TRUE(activate(window.get()));
    driver().showUpdateFound(item(QStringLiteral("2.0")), automatic(), reply("first"));
    // The second find replaces the first one's reply, and "first" is never answered.
    driver().showUpdateFound(item(QStringLiteral("2.1")), automatic(), reply("second"));
    EXPECT_EQ(banner.offer()->version, QStringLiteral("2.1"));
    banner.choose(UpdateBannerChoice::skip);
    EXPECT_EQ(answers, (std::vector<std::pair<std::string, UpdateChoice>>{{"second", UpdateChoice::skip}}));
}

// The bar holds A (waiting for a window, or on one) when a newer find B takes the standard route:
// the framework has dropped A's reply, so A's bar goes and never comes back to answer it, and the
// badge that tells of B stays until the framework's session for B ends.
TEST_F(UpdateBannerDriver, ANewerFindOnTheStandardRouteRetiresTheHeldOne)
{
    struct Case {
        const char *name;
        bool windowLeft;   // a window can still carry the bar when B is found
        bool userInitiated;
        std::optional<QString> badge; // while B waits in the framework's window
    };
    const Case cases[] = {
        {"no window left to carry the bar", false, false, QStringLiteral("1")},
        {"the user's own check", true, true, std::nullopt},
    };
    for (const auto &c : cases) {
        answers.clear();
        auto window = makeWindow(800, 600);
        ASSERT_TRUE(activate(window.get()));
        driver().showUpdateFound(item(QStringLiteral("2.0")), automatic(), reply("A"));
        ASSERT_EQ(banner.host().window(), window.get()) << c.name;
        if (!c.windowLeft) {
            // With its only window closed, the host lets go of the window while the offer stays
            // held, waiting for another window.
            window->close();
            ASSERT_TRUE(waitFor([&] { return banner.host().window() == nullptr; })) << c.name;
            ASSERT_TRUE(banner.offer()) << c.name << ": the bar waits for a window";
        }
        framework.standard->calls.clear();

        // B takes the standard route, either because no window is left or because the user started
        // the check.
        driver().showUpdateFound(item(QStringLiteral("2.1")), UpdateState{c.userInitiated, 0}, reply("B"));
        EXPECT_EQ(framework.standard->calls, QStringList{"showUpdateFound"}) << c.name;
        EXPECT_FALSE(banner.offer()) << c.name;
        // The driver drops A's reply, and the host stops watching for windows, so no later
        // activation can bring A's bar back.
        EXPECT_FALSE(driver().holdsUpdate()) << c.name;
        EXPECT_FALSE(banner.host().isObserving()) << c.name;
        EXPECT_EQ(badge.label(), c.badge) << c.name;

        // A window becoming active brings no bar back; a stray choice answers nothing and leaves
        // B's badge.
        ASSERT_TRUE(activate(window.get()));
        EXPECT_EQ(banner.host().window(), nullptr) << c.name;
        // Nothing is held any more, so this press neither answers A nor clears B's badge.
        banner.choose(UpdateBannerChoice::install);
        EXPECT_EQ(badge.label(), c.badge) << c.name;
        // Only the standard driver's reply reaches the log, and it is B's.
        framework.standard->reply(UpdateChoice::install);
        EXPECT_EQ(answers, (std::vector<std::pair<std::string, UpdateChoice>>{{"B", UpdateChoice::install}})) << c.name;
        driver().dismissUpdateInstallation();
        EXPECT_EQ(badge.label(), std::nullopt) << c.name;
    }
}

TEST_F(UpdateBannerDriver, TheFrameworksDismissalTakesTheBarAwayUnanswered)
{
    auto window = makeWindow(800, 600);
    ASSERT_TRUE(activate(window.get()));
    driver().showUpdateFound(item(), automatic(), reply("held"));
    ASSERT_EQ(banner.host().window(), window.get());
    // The dismissal reaches the standard driver, which is its only recorded call, even though that
    // driver never saw the find.
    driver().dismissUpdateInstallation();
    EXPECT_FALSE(banner.offer());
    EXPECT_EQ(banner.host().window(), nullptr);
    EXPECT_FALSE(banner.host().isObserving());
    EXPECT_EQ(badge.label(), std::nullopt);
    EXPECT_FALSE(driver().holdsUpdate());
    banner.choose(UpdateBannerChoice::install); // a late press finds nothing
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(framework.standard->calls, QStringList{"dismissUpdateInstallation"});
}

TEST_F(UpdateBannerDriver, OffersFromTheFrameworksItem)
{
    struct Case {
        int stage;
        UpdateBannerStage expected;
    };
    // Stages 0, 1 and 2 map one to one, while an unknown stage such as 7 falls back to
    // notDownloaded.
    for (const auto &[stage, expected] : {Case{0, UpdateBannerStage::notDownloaded}, Case{1, UpdateBannerStage::downloaded},
                                           Case{2, UpdateBannerStage::installing}, Case{7, UpdateBannerStage::notDownloaded}})
        EXPECT_EQ(driver().makeOffer(item(), automatic(stage)).stage, expected) << stage;

    UpdateItem i = item();
    // A short release-notes URL takes precedence over the full one; without it, the full URL is
    // used, as the last check shows.
    i.releaseNotesURL = QUrl(QStringLiteral("https://vorelo.app/short"));
    const auto offer = driver().makeOffer(i, automatic());
    EXPECT_EQ(offer.appName, QStringLiteral("Vorelo"));
    EXPECT_EQ(offer.version, QStringLiteral("2.0"));
    EXPECT_EQ(offer.currentVersion, QStringLiteral("1.4"));
    EXPECT_EQ(offer.notes, QStringLiteral("\u2022 Faster\n\u2022 Calmer"));
    EXPECT_EQ(offer.notesURL, i.releaseNotesURL);
    EXPECT_EQ(driver().makeOffer(item(), automatic()).notesURL, item().fullReleaseNotesURL);
}

TEST_F(UpdateBannerDriver, EveryOtherCallGoesOnWithItsCallbacks)
{
    int called = 0;
    const auto count = [&] { ++called; };
    const updates::UpdateError error{updates::UpdateError::Code::feedUnavailable, QStringLiteral("offline")};
    using Step = std::function<void()>;
    // Each of these calls is expected to reach the standard driver unchanged, with any callback
    // passed straight through.
    const std::pair<const char *, Step> steps[] = {
        {"showUpdatePermissionRequest",
         [&] { driver().showUpdatePermissionRequest({QStringLiteral("Vorelo")}, [&](updates::UpdatePermissionResponse) { ++called; }); }},
        {"showUserInitiatedUpdateCheck", [&] { driver().showUserInitiatedUpdateCheck(count); }},
        {"showUpdateReleaseNotes", [&] { driver().showUpdateReleaseNotes("notes"); }},
        {"showUpdateReleaseNotesFailedToDownload", [&] { driver().showUpdateReleaseNotesFailedToDownload(error); }},
        {"showUpdateNotFound", [&] { driver().showUpdateNotFound(error, count); }},
        {"showUpdaterError", [&] { driver().showUpdaterError(error, count); }},
        {"showDownloadDidReceiveExpectedContentLength", [&] { driver().showDownloadDidReceiveExpectedContentLength(10); }},
        {"showDownloadDidReceiveData", [&] { driver().showDownloadDidReceiveData(5); }},
        {"showExtractionReceivedProgress", [&] { driver().showExtractionReceivedProgress(0.5); }},
        {"showInstallingUpdate", [&] { driver().showInstallingUpdate(true, count); }},
        {"showUpdateInstalledAndRelaunched", [&] { driver().showUpdateInstalledAndRelaunched(true, count); }},
        {"showUpdateInFocus", [&] { driver().showUpdateInFocus(); }},
    };
    for (const auto &[name, step] : steps) {
        framework.standard->calls.clear();
        framework.standard->callback = nullptr;
        step();
        EXPECT_EQ(framework.standard->calls, QStringList{QString::fromLatin1(name)});
        // Calling the stored callback must increase the counter by exactly one, which shows it is
        // the test's own callback rather than a wrapper that does nothing.
        if (framework.standard->callback) {
            const int before = called;
            framework.standard->callback();
            EXPECT_EQ(called, before + 1) << name;
        }
    }
    // The permission reply is stored apart from callback, so it is invoked here instead of inside
    // the loop.
    framework.standard->permissionReply({true});
    // With showUpdateInFocus reported as unsupported, the driver must not call it.
    framework.standard->bringsToFront = false;
    framework.standard->calls.clear();
    driver().showUpdateInFocus();
    EXPECT_TRUE(framework.standard->calls.isEmpty()) << "an optional call the standard driver lacks is skipped";
}

TEST_F(UpdateBannerDriver, TheControllerStartsTheUpdaterAndAsksForChecks)
{
    controller->checkForUpdates();
    EXPECT_EQ(framework.updater->checks, 1);

    FakeFramework failing;
    failing.startError.emplace(updates::UpdateError{updates::UpdateError::Code::other, QStringLiteral("no feed")});
    // The start fails, yet the controller is still built and forwards checks to the framework.
    UpdateBannerController second(true, nullptr, banner, failing.make(), bundle);
    EXPECT_EQ(failing.updater->starts, 1);
    second.checkForUpdates();
    EXPECT_EQ(failing.updater->checks, 1) << "a failed start still hands checks to the framework";
    // make is called a second time, so failing.updater now points at this controller's updater,
    // which false leaves unstarted.
    UpdateBannerController idle(false, nullptr, banner, failing.make(), bundle);
    EXPECT_EQ(failing.updater->starts, 0);
}

TEST_F(UpdateBannerDriver, AHandlerOutlivingItsDriverDoesNothing)
{
    auto window = makeWindow(800, 600);
    ASSERT_TRUE(activate(window.get()));
    driver().showUpdateFound(item(), automatic(), reply("held"));
    // Destroying the controller destroys the driver while the banner still holds its handler, so
    // the press below must not reach the reply.
    controller.reset();
    banner.choose(UpdateBannerChoice::install);
    EXPECT_TRUE(answers.empty());
}

} // namespace
} // namespace vorelo::testing
