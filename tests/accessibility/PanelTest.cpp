// The panel (both tabs, the history ranges) and its dialogs as a screen reader meets them.
#include "app/interface/AboutDialog.hpp"
#include "app/interface/FocusFilterDialog.hpp"
#include "app/interface/PanelView.hpp"
#include "app/interface/PanelWindow.hpp"
#include "app/interface/SettingsView.hpp"
#include "app/interface/TodayView.hpp"
#include "app/interface/history/HistoryView.hpp"
#include "app/interface/tests/InterfaceFixture.hpp"
#include "platform/defaults/test/MemoryDefaults.hpp"
#include "platform/texts/Texts.hpp"
#include "tests/support/AccessibilityCheck.hpp"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace vorelo::testing {
namespace {

std::string lines(const QStringList &list)
{
    return list.join(u'\n').toStdString();
}

QAccessibleInterface *elementOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// Every feature on, so that every control of the Settings tab shows; notifications refused, so
// that its notice shows too.
struct PanelAccessibility : ::testing::Test {
    PanelAccessibility()
    {
        f.notificationsStatus = NotificationAuthorization::denied;
        f.grantNotifications = false;
        tamble::ReminderSettings s;
        s.eyeBreaks = true;
        s.escalate = true;
        s.workHoursOnly = true;
        s.startHour = 0;
        s.endHour = 23;
        f.storeSettings(s);
        window = std::make_unique<PanelWindow>(new PanelView(
            f.model(), {[] {}, [](const QString &) {}, [] {}, [this] { ++filterOpened; }, [] {}, [] {}}));
        panel = window->findChild<PanelView *>();
        window->show();
        QApplication::processEvents();
    }

    InterfaceFixture f;
    std::unique_ptr<PanelWindow> window;
    PanelView *panel = nullptr;
    int filterOpened = 0;
};

TEST_F(PanelAccessibility, TodayTabHasNoUnnamedControlPictureOrStop)
{
    EXPECT_EQ(accessibilityProblems(*window), QStringList()) << lines(accessibilityProblems(*window));
    const QStringList stops = tabStops(*window);
    // The switch says what it turns on and off; every range of the history is a stop of its own.
    EXPECT_EQ(stops.front(), text("Vorelo reminders"));
    for (qint64 days : {7, 30, 90})
        EXPECT_TRUE(stops.contains(text("%lld days", {days}))) << days << "\n" << lines(stops);
}

TEST_F(PanelAccessibility, EveryHistoryRangeHasANamedChart)
{
    auto *history = panel->findChild<HistoryView *>();
    const QString labels[] = {text("Breaks per day, last 7 days"), text("Breaks per day, last 30 days"),
                              text("Breaks per week, last 90 days")};
    int i = 0;
    for (qint64 days : {7, 30, 90}) {
        history->setRange(days);
        QApplication::processEvents();
        EXPECT_EQ(elementOf(history->chart())->text(QAccessible::Name), labels[i++]);
        EXPECT_EQ(accessibilityProblems(*window), QStringList()) << days << "\n" << lines(accessibilityProblems(*window));
    }
}

TEST_F(PanelAccessibility, TheTabSwitchIsAListOfPageTabs)
{
    auto *today = window->findChild<QPushButton *>(QStringLiteral("todayTab"));
    auto *settings = window->findChild<QPushButton *>(QStringLiteral("settingsTab"));
    QAccessibleInterface *list = elementOf(today)->parent();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    for (QPushButton *tab : {today, settings})
        EXPECT_EQ(elementOf(tab)->role(), QAccessible::PageTab);
    EXPECT_TRUE(elementOf(today)->state().selected);
    EXPECT_FALSE(elementOf(settings)->state().selected);

    AccessibilityEvents heard;
    elementOf(settings)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(panel->tab(), 1);
    EXPECT_TRUE(elementOf(settings)->state().selected);
    EXPECT_FALSE(elementOf(today)->state().selected);
    QStringList selection;
    for (const auto &e : heard.events)
        if (e.type == QAccessible::SelectionAdd || e.type == QAccessible::SelectionRemove)
            selection << (e.type == QAccessible::SelectionAdd ? "+" : "-") + e.name;
    EXPECT_EQ(selection, (QStringList{"-" + text("Today"), "+" + text("Settings")}));
}

TEST_F(PanelAccessibility, SettingsTabNamesItsPickersAndSteppersAndLinksTheFilter)
{
    panel->setTab(1);
    QApplication::processEvents();
    EXPECT_EQ(accessibilityProblems(*window), QStringList()) << lines(accessibilityProblems(*window));

    // The first stop after the page switch is a control, not the scrolling column.
    const QStringList stops = tabStops(*window);
    const qsizetype afterTabs = stops.indexOf(text("Settings")) + 1;
    ASSERT_GT(afterTabs, 0);
    EXPECT_EQ(stops.mid(afterTabs, 3), (QStringList{text("Standing desk mode"), text("Remind every"), text("Decrease")}))
        << lines(stops);
    for (const char *caption : {"Every", "From", "to", "Menu bar shows"})
        EXPECT_TRUE(stops.contains(text(caption))) << caption << "\n" << lines(stops);

    // A stepper's − and + are described by what they change.
    auto *goal = window->findChild<QWidget *>(QStringLiteral("dailyGoal"));
    auto *plus = goal->findChild<QAbstractButton *>(QStringLiteral("increment"));
    EXPECT_EQ(elementOf(plus)->text(QAccessible::Name), text("Increase"));
    EXPECT_EQ(elementOf(plus)->text(QAccessible::Description), pluralText("Daily goal: %lld breaks", 8, {qint64(8)}));

    // The caption's Do Not Disturb filter is a link that opens the filter.
    QAccessibleInterface *link = nullptr;
    for (QLabel *label : window->findChildren<QLabel *>())
        if (elementOf(label)->role() == QAccessible::Link)
            link = elementOf(label);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->text(QAccessible::Name), text("Do Not Disturb filter"));
    EXPECT_TRUE(link->state().focusable);
    EXPECT_TRUE(stops.contains(text("Do Not Disturb filter")));
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(filterOpened, 1);
}

// A few seconds of the Today tab with nothing happening but the clock: no element is renamed with
// the name it had, and none is renamed every second (a countdown is read when asked, not pushed).
TEST_F(PanelAccessibility, IdleSecondsOfTheTodayTabRenameNothing)
{
    f.model().tick();
    QApplication::processEvents();
    AccessibilityEvents heard;
    for (int second = 0; second < 5; ++second) {
        f.tickAfter(1);
        QApplication::processEvents();
    }
    EXPECT_EQ(panel->todayView()->status(), TodayView::Status::countdown);
    EXPECT_TRUE(heard.renames().isEmpty()) << lines(heard.renames());
    for (const auto &e : heard.events)
        EXPECT_NE(e.type, QAccessible::DescriptionChanged) << e.name.toStdString();
    // The countdown is still read with the time it shows now.
    auto *countdown = window->findChild<QWidget *>(QStringLiteral("countdownValue"));
    EXPECT_EQ(elementOf(countdown)->text(QAccessible::Name),
              QString::fromStdString(tamble::ReminderEngine::format(*f.model().remaining())));
}

TEST(DialogsAccessibility, TheFocusFilterAndAboutWindows)
{
    FocusFilterDialog filter(std::make_unique<MemoryDefaults>());
    filter.show();
    EXPECT_EQ(accessibilityProblems(filter), QStringList()) << lines(accessibilityProblems(filter));
    auto *about = new AboutDialog;
    about->show();
    EXPECT_EQ(accessibilityProblems(*about), QStringList()) << lines(accessibilityProblems(*about));
    delete about;
}

} // namespace
} // namespace vorelo::testing
