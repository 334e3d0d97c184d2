/*
 * Tests of the application object, each built from a fixture model and an Options set of
 * callbacks. Every test swaps in a recording tray item through makeTray and counters for
 * showSetup, startUpdates or checkForUpdates, then drives the app through the event loop, the
 * panel's buttons, tray clicks and the tray menu. The checks cover four things: deferred work
 * waits for the event loop; without a tray the panel opens as a plain window; with one it opens
 * attached under the clicked icon; and the menu's Quit ends QCoreApplication::exec with code 0.
 */
#include "app/interface/PanelWindow.hpp"
#include "app/interface/TambleApp.hpp"
#include "app/interface/tests/InterfaceFixture.hpp"
#include "platform/tray/test/RecordingTrayItem.hpp"
#include "tests/support/WaitFor.hpp"

#include <QCoreApplication>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

namespace vorelo::testing {
namespace {

// One launch: what the fixture's store holds beforehand and how many times showSetup must run.
struct WelcomeCase {
    const char *name;
    bool storedOnboarded;
    bool storedSettings;
    int expectedShows;
};

class WelcomeTask : public ::testing::TestWithParam<WelcomeCase> {};

TEST_P(WelcomeTask, OpensTheWelcomeWindowOnlyBeforeOnboarding)
{
    const WelcomeCase &c = GetParam();
    InterfaceFixture f;
    if (c.storedOnboarded)
        f.standard.set(QString::fromLatin1(ReminderModel::onboardedKey), true);
    if (c.storedSettings)
        f.storeSettings({});
    int shows = 0;
    TambleApp::Options options;
    options.showSetup = [&](ReminderModel &) { ++shows; };
    // Zero delay still queues the show, so the check below must see no show before the event loop
    // turns.
    options.welcomeDelayMs = 0;
    options.makeTray = [] { return std::make_unique<RecordingTrayItem>(); };
    TambleApp app(f.takeModel(), options);
    EXPECT_EQ(shows, 0) << "the welcome window waits for the event loop";
    // The predicate never holds, so this runs the event loop for the whole limit of 50, giving the
    // queued welcome task its turn.
    waitFor([] { return false; }, 50);
    EXPECT_EQ(shows, c.expectedShows);
}

// The third case shows that stored settings alone, without the onboarded flag, keep the welcome
// window closed.
INSTANTIATE_TEST_SUITE_P(Cases, WelcomeTask,
                         ::testing::Values(WelcomeCase{"firstLaunch", false, false, 1},
                                           WelcomeCase{"onboarded", true, false, 0},
                                           WelcomeCase{"storedSettingsCountAsOnboarded", false, true, 0}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

TEST(TambleApp, UpdatesStartAtLaunchAndTheSettingsLinkChecks)
{
    InterfaceFixture f;
    int starts = 0, checks = 0;
    TambleApp::Options options;
    options.makeTray = [] { return std::make_unique<RecordingTrayItem>(); };
    options.startUpdates = [&] { ++starts; };
    options.checkForUpdates = [&] { ++checks; };
    TambleApp app(f.takeModel(), options);
    EXPECT_EQ(starts, 0) << "the update task runs once the event loop does";
    EXPECT_TRUE(waitFor([&] { return starts == 1; }));
    // The link calls checkForUpdates only, so starts stays at the one launch start.
    app.panelWindow().findChild<QPushButton *>(QStringLiteral("updatesLink"))->click();
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(starts, 1);
}

TEST(TambleApp, WithoutATrayThePanelOpensAsAWindow)
{
    InterfaceFixture f;
    TambleApp::Options options;
    // Built with false, the tray item reports no tray, so openPanel falls back to a free window.
    options.makeTray = [] { return std::make_unique<RecordingTrayItem>(false); };
    TambleApp app(f.takeModel(), options);
    app.openPanel();
    EXPECT_TRUE(app.panelWindow().isVisible());
    EXPECT_FALSE(app.panelWindow().isAttached());
}

// The application in a tray the test clicks on.
struct AppInATray {
    // Members are destroyed in reverse order, so app goes before the fixture f it was built from.
    AppInATray()
    {
        TambleApp::Options options;
        // The lambda runs while TambleApp is constructed; it keeps a raw pointer to the item the
        // app then owns, valid as long as app lives, and tray stays null if makeTray is never
        // called.
        options.makeTray = [this] {
            auto item = std::make_unique<RecordingTrayItem>();
            tray = item.get();
            return item;
        };
        app = std::make_unique<TambleApp>(f.takeModel(), options);
    }
    InterfaceFixture f;
    RecordingTrayItem *tray = nullptr;
    std::unique_ptr<TambleApp> app;
};

TEST(TambleApp, AClickOnTheTrayItemOpensThePanelUnderItAndASecondClosesIt)
{
    AppInATray a;
    RecordingTrayItem *tray = a.tray;
    ASSERT_TRUE(tray);
    // A 22 by 22 icon at x 600 on the top edge; the panel must sit where PanelWindow::placement
    // puts a panel of its size under this rect within the screen's available area.
    const QRect icon(600, 0, 22, 22);
    tray->click(icon);
    PanelWindow &panel = a.app->panelWindow();
    ASSERT_TRUE(panel.isVisible());
    EXPECT_TRUE(panel.isAttached());
    EXPECT_EQ(panel.pos(), PanelWindow::placement(panel.size(), icon, panel.screen()->availableGeometry()));
    // A second click on the same icon toggles the panel closed.
    tray->click(icon);
    EXPECT_FALSE(panel.isVisible());
}

// Where a host shows only the item's own menu, it holds the panel's choices: open the panel (which
// stays open when chosen again) and Quit.
TEST(TambleApp, TheTrayMenuOpensThePanelAndQuits)
{
    AppInATray a;
    RecordingTrayItem *tray = a.tray;
    TambleApp &app = *a.app;
    ASSERT_TRUE(tray);
    ASSERT_EQ(tray->menu.size(), 2);
    EXPECT_EQ(tray->menu[0].title, "Open Vorelo");
    EXPECT_EQ(tray->menu[1].title, "Quit");

    tray->menu[0].triggered();
    ASSERT_TRUE(app.panelWindow().isVisible());
    EXPECT_TRUE(app.panelWindow().isAttached());
    // Unlike a tray click, choosing Open again leaves the panel open.
    tray->menu[0].triggered();
    EXPECT_TRUE(app.panelWindow().isVisible());

    // Queued, Quit runs inside the exec started below; called directly it would quit before exec
    // began, and exec would then wait.
    QMetaObject::invokeMethod(qApp, [&] { tray->menu[1].triggered(); }, Qt::QueuedConnection);
    QTimer safety; // should Quit not quit
    safety.setSingleShot(true);
    QObject::connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    // After 60000 the timer exits with 1, so a Quit that does nothing fails the check instead of
    // hanging the run.
    safety.start(60'000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

} // namespace
} // namespace vorelo::testing
