// The catalogue window, the update bar with its notes, the updater's own windows and the desktop
// widget as a screen reader meets them.
#include "bramble/MoreAppsList.hpp"
#include "bramble/MoreAppsListView.hpp"
#include "bramble/MoreAppsLoader.hpp"
#include "bramble/window/MoreAppsView.hpp"
#include "platform/clock/test/ManualClock.hpp"
#include "platform/texts/Texts.hpp"
#include "tests/support/AccessibilityCheck.hpp"
#include "tests/support/TempHome.hpp"
#include "tests/support/WaitFor.hpp"
#include "updatebanner/tests/BannerTesting.hpp"
#include "updates/StandardUserDriver.hpp"
#include "widget/CountdownText.hpp"
#include "widget/TodayWidget.hpp"
#include "widget/TodayWidgetView.hpp"

#include <QAccessible>
#include <QApplication>
#include <QPushButton>
#include <functional>
#include <gtest/gtest.h>

namespace vorelo::testing {
namespace {

// Joins with newlines so each problem or tab stop prints on its own line in gtest output.
std::string lines(const QStringList &list)
{
    return list.join(u'\n').toStdString();
}

// Returns the first visible top-level widget with this object name, or null; hidden windows are
// never matched, so a window hidden earlier cannot be found again.
QWidget *shownWindow(const QString &name)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->objectName() == name)
            return w;
    return nullptr;
}

TEST(CatalogueAccessibility, TheMoreAppsWindowReadsAsLinks)
{
    // The memo is reset here and again at the end, so a list held from another test neither feeds
    // this one nor outlives it.
    TempHome home;
    bramble::MoreAppsList::memo().reset();
    // Checked a moment ago, so showing the window asks no server.
    bramble::MoreAppsLoader standard = bramble::MoreAppsLoader::standard();
    bramble::MoreAppsLoader::Meta meta;
    meta.checkedAt = QDateTime::currentDateTimeUtc();
    standard.saveMeta(meta);

    bramble::MoreAppsView &window = bramble::MoreAppsView::show();
    bramble::MoreAppsList *list = &window.listView().list();
    // Asserted, so a refresh that never ends fails the test here instead of checking a half-filled
    // window.
    ASSERT_TRUE(waitFor([list] { return !list->isRefreshing(); }));
    QApplication::processEvents();
    EXPECT_EQ(accessibilityProblems(window), QStringList()) << lines(accessibilityProblems(window));
    const QStringList stops = tabStops(window);
    ASSERT_FALSE(stops.isEmpty());
    // Every tab stop must be a link, read as "Opens …", or the "See all" entry; these prefixes are
    // literal English, not looked up through text().
    for (const QString &stop : stops)
        EXPECT_TRUE(stop.startsWith(QStringLiteral("Opens ")) || stop.startsWith(QStringLiteral("See all"))) << stop.toStdString();
    window.close();
    bramble::MoreAppsList::memo().reset();
}

class UpdateBarAccessibility : public BannerFixture {};

TEST_F(UpdateBarAccessibility, TheBarAndItsNotesAreNamedAndItsOfferIsAnnounced)
{
    auto window = makeWindow(900, 400);
    // Asserted, so the test stops if the host window cannot be activated before the bar is shown.
    ASSERT_TRUE(activate(window.get()));
    // Created before the bar appears, so its announcement is among the events heard.
    AccessibilityEvents heard;
    banner.show(offer(), [](UpdateBannerChoice) {});
    UpdateBannerView *bar = banner.host().view();
    ASSERT_NE(bar, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(accessibilityProblems(*window), QStringList()) << lines(accessibilityProblems(*window));
    // Said at once, as a notification a screen reader speaks wherever the focus is.
    EXPECT_EQ(heard.announcements(), QStringList{"Vorelo 2.0 is available. The update bar is at the top of the window."});

    bar->findChild<QPushButton *>(QStringLiteral("whatsNew"))->click();
    QWidget *notes = bar->findChild<QWidget *>(QStringLiteral("ReleaseNotes"));
    ASSERT_NE(notes, nullptr);
    EXPECT_EQ(accessibilityProblems(*notes), QStringList()) << lines(accessibilityProblems(*notes));
    notes->close();
}

TEST(UpdaterWindowsAccessibility, EveryWindowOfTheUpdater)
{
    // The bundle reports version 1.0.0, and the offered item is 2.0.0.
    const tamble::InfoDictionary bundle{{"CFBundleDisplayName", std::string("Vorelo")},
                                        {"CFBundleShortVersionString", std::string("1.0.0")}};
    updates::StandardUserDriver driver(bundle);
    updates::UpdateItem item;
    item.versionString = "2.0.0";
    item.displayVersion = "2.0";
    item.itemDescription = "<ul><li>Gentler reminders</li></ul>";
    item.itemDescriptionFormat = "html";

    // Each entry pairs a window's object name with a lambda that shows it; the lambdas capture the
    // driver and the item by reference and run only inside this test.
    const std::pair<const char *, std::function<void()>> windows[] = {
        {"UpdateFoundWindow", [&] { driver.showUpdateFound(item, updates::UpdateState{}, [](updates::UpdateChoice) {}); }},
        {"UpdateStatusWindow", [&] { driver.showDownloadInitiated([] {}); }},
        {"UpdatePermissionWindow",
         [&] { driver.showUpdatePermissionRequest({QStringLiteral("Vorelo")}, [](updates::UpdatePermissionResponse) {}); }},
        {"UpdateNotFoundWindow",
         [&] {
             driver.showUpdateNotFound({updates::UpdateError::Code::noUpdateFound, QStringLiteral("Vorelo is up to date.")},
                                       [] {});
         }},
    };
    // Each window is shown, found by name, checked and hidden before the next; a missing window
    // stops the loop at its assertion.
    for (const auto &[name, show] : windows) {
        show();
        QWidget *window = shownWindow(QString::fromLatin1(name));
        ASSERT_NE(window, nullptr) << name;
        EXPECT_EQ(accessibilityProblems(*window), QStringList()) << name << "\n" << lines(accessibilityProblems(*window));
        window->hide();
    }
    driver.dismissUpdateInstallation();
}

TEST(WidgetAccessibility, BothFamiliesAreNamedAndTheCountdownIsNotToldEverySecond)
{
    // A fixed starting time keeps every time and countdown text below the same on each run.
    ManualClock clock(tamble::Date::fromUnix(1741186800));
    tamble::WidgetSnapshot snap;
    snap.updated = clock.now();
    snap.status = tamble::WidgetSnapshot::Status::counting;
    // The next break is 1380 seconds away, that is 23 minutes after the snapshot's time.
    snap.nextBreak = clock.now() + 1380;
    snap.breaks = 5;
    snap.goal = 8;
    snap.streak = 4;
    snap.eyeBreaks = 9;
    snap.eyeGoal = 12;
    // Each supported family gets its own view, which the unique_ptr destroys at the end of its
    // iteration.
    for (const WidgetFamily family : TodayWidget::supportedFamilies) {
        std::unique_ptr<QWidget> view(TodayWidget::content(Entry{clock.now(), snap}, family, clock));
        view->show();
        EXPECT_EQ(accessibilityProblems(*view), QStringList()) << lines(accessibilityProblems(*view));
    }

    // The off record's label comes with a symbol, which is passed over.
    snap.status = tamble::WidgetSnapshot::Status::off;
    std::unique_ptr<QWidget> off(TodayWidget::content(Entry{clock.now(), snap}, WidgetFamily::systemMedium, clock));
    off->show();
    EXPECT_EQ(accessibilityProblems(*off), QStringList()) << lines(accessibilityProblems(*off));

    // The countdown targets 100 seconds ahead; three one-second steps leave 97 seconds, which
    // reads "1:37".
    CountdownText countdown(clock.now() + 100, clock);
    countdown.show();
    AccessibilityEvents heard;
    for (int second = 0; second < 3; ++second) {
        clock.advance(1);
        countdown.refresh();
    }
    EXPECT_EQ(countdown.text(), QStringLiteral("1:37"));
    // The text changed three times, yet no rename was pushed; the name is still the current text
    // whenever it is asked for.
    EXPECT_TRUE(heard.renames().isEmpty()) << lines(heard.renames());
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&countdown)->text(QAccessible::Name), QStringLiteral("1:37"));
}

} // namespace
} // namespace vorelo::testing
