/*
 * Checks where the tray's panel is placed and how its view behaves. PanelWindow::placement is
 * called directly with fixed anchors and a fixed available area; PanelWindow is then shown with
 * contents that grow once shown. PanelView is built on an InterfaceFixture model, and its named
 * child buttons and switch are clicked to check the tabs, stored settings, notifications and the
 * quit signal.
 */
#include "app/interface/PanelView.hpp"
#include "app/interface/PanelWindow.hpp"
#include "app/interface/TodayView.hpp"
#include "app/interface/tests/InterfaceFixture.hpp"
#include "app/style/ToggleSwitch.hpp"
#include "tests/support/WaitFor.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace vorelo::testing {
namespace {

// One placement case: the icon's rectangle and the top-left corner the panel is expected to take
// for a 330 by 500 panel.
struct Placement {
    const char *name;
    QRect anchor;
    QPoint expected;
};

class PanelPlacement : public ::testing::TestWithParam<Placement> {};

TEST_P(PanelPlacement, CentredOnTheIconAndKeptOnScreen)
{
    const QRect available(0, 24, 1920, 1056); // a top bar of 24 pixels
    EXPECT_EQ(PanelWindow::placement(QSize(330, 500), GetParam().anchor, available), GetParam().expected);
}

// Expected x is the anchor's centre less half the width (900 + 11 - 165 = 746), clamped into the
// area: 1907 - 165 + 330 passes 1920, so 1590, and 111 - 165 is negative, so 0. Expected y is 4
// pixels below the anchor's bottom (545 + 1 + 4 = 550), or 4 above its top when there is no room
// below (1050 - 4 - 500 = 546).
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelPlacement,
    ::testing::Values(Placement{"topBarMiddle", QRect(900, 0, 24, 24), QPoint(911 - 165, 28)},
                      Placement{"topBarRightEdge", QRect(1896, 0, 24, 24), QPoint(1920 - 330, 28)},
                      Placement{"bottomPanel", QRect(100, 1050, 24, 24), QPoint(0, 1050 - 4 - 500)},
                      Placement{"pointerInTheMiddle", QRect(950, 530, 16, 16), QPoint(957 - 165, 545 + 1 + 4)}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// Contents that bring themselves up to date when shown, as the history does when it first draws its
// charts: they are taller once on screen than when the panel was measured.
class GrowsWhenShown : public QWidget {
public:
    // 500 pixels tall when measured, and 41 more once shown while grow holds, because extra starts
    // hidden.
    GrowsWhenShown()
    {
        auto *layout = new QVBoxLayout(this);
        auto *base = new QWidget(this);
        base->setFixedSize(330, 500);
        extra = new QWidget(this);
        extra->setFixedSize(330, 41);
        extra->hide();
        layout->addWidget(base);
        layout->addWidget(extra);
    }
    // Runs as the panel is shown, so the height only changes after any measurement made before
    // showing.
    void showEvent(QShowEvent *event) override
    {
        extra->setVisible(grow);
        QWidget::showEvent(event);
    }
    QWidget *extra;
    bool grow = true;
};

TEST(PanelWindow, ThePanelIsPlacedForTheSizeItHasOnScreen)
{
    auto *content = new GrowsWhenShown;
    PanelWindow panel(content);
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    // A 22-pixel icon at the bottom-right of the available area, so the panel must open above it.
    const QRect icon(available.right() - 40, available.bottom() - 22, 22, 22); // a panel at the bottom
    panel.showAt(icon);
    // Where it is as it reaches the screen, and once everything has settled.
    EXPECT_EQ(panel.geometry(), QRect(PanelWindow::placement(panel.size(), icon, available), panel.size()));
    const int shownHeight = panel.height();
    // Lets any pending layout run; the height must not change afterwards.
    QCoreApplication::processEvents();
    EXPECT_EQ(panel.height(), shownHeight) << "measured again after it was shown";
    EXPECT_EQ(panel.geometry().bottom(), icon.top() - 4 - 1) << "above the icon, not over it";

    // Contents that change while it is open keep it in its place beside the icon.
    content->extra->hide();
    // Hiding extra shrinks the panel; its bottom must stay 4 pixels above the icon, so it moves
    // down rather than leaving a gap.
    ASSERT_TRUE(waitFor([&] { return panel.height() < shownHeight; }));
    EXPECT_EQ(panel.geometry().bottom(), icon.top() - 4 - 1);
}

TEST(PanelView, TabsSwitchBetweenTodayAndSettings)
{
    InterfaceFixture f;
    PanelView panel(f.model(), {});
    EXPECT_EQ(panel.tab(), 0);
    EXPECT_FALSE(panel.todayView()->isHidden());
    EXPECT_TRUE(panel.settingsView()->isHidden());

    panel.findChild<QPushButton *>(QStringLiteral("settingsTab"))->click();
    EXPECT_EQ(panel.tab(), 1);
    EXPECT_TRUE(panel.todayView()->isHidden());
    EXPECT_FALSE(panel.settingsView()->isHidden());

    panel.findChild<QPushButton *>(QStringLiteral("todayTab"))->click();
    EXPECT_EQ(panel.tab(), 0);
}

TEST(PanelView, HeaderSwitchTurnsRemindersOffAndOnThroughTheController)
{
    InterfaceFixture f;
    PanelView panel(f.model(), {});
    auto *toggle = panel.findChild<ToggleSwitch *>(QStringLiteral("enabledSwitch"));
    ASSERT_TRUE(toggle);
    EXPECT_TRUE(toggle->isChecked());

    toggle->click();
    // Switching off also stores the settings under settingsKey, and remaining() then holds
    // nothing.
    EXPECT_FALSE(f.model().engine().settings.enabled);
    const auto stored = f.standard.data(QString::fromLatin1(ReminderModel::settingsKey));
    ASSERT_TRUE(stored);
    EXPECT_FALSE(tamble::ReminderSettings::fromJson(stored->toStdString())->enabled);
    EXPECT_FALSE(f.model().remaining());

    toggle->click();
    EXPECT_TRUE(f.model().engine().settings.enabled);
    EXPECT_TRUE(f.model().remaining());
    // A switch, drawn in the accent colour while on.
    EXPECT_EQ(toggle->trackColor(), toggle->palette().color(QPalette::Highlight));
}

TEST(PanelView, KeepsOneHeightAcrossTheTabs)
{
    InterfaceFixture f;
    // Shown inside a PanelWindow, so the height checked is the window's, taken with the first tab
    // showing.
    PanelWindow window(new PanelView(f.model(), {}));
    auto *panel = window.findChild<PanelView *>();
    window.show();
    QCoreApplication::processEvents();
    const int today = window.height();
    panel->setTab(1);
    QCoreApplication::processEvents();
    // The settings tab reaches at least maximumTabHeight, yet the window keeps the same height on
    // either tab.
    EXPECT_GE(panel->settingsView()->height(), SettingsView::maximumTabHeight);
    EXPECT_EQ(window.height(), today);
    panel->setTab(0);
    QCoreApplication::processEvents();
    EXPECT_EQ(window.height(), today);
}

TEST(PanelView, TestReminderDeliversWithoutCountingEvenWhenOff)
{
    InterfaceFixture f;
    PanelView panel(f.model(), {});
    // Reminders off first: the test button still delivers one notification in the "stand"
    // category, but today's reminder count stays at zero.
    f.model().setEnabled(false);
    panel.findChild<QPushButton *>(QStringLiteral("testReminder"))->click();
    ASSERT_EQ(f.notifications->added.size(), 1);
    EXPECT_EQ(f.notifications->added.front().categoryIdentifier, QStringLiteral("stand"));
    EXPECT_EQ(f.today().reminders, 0);
}

TEST(PanelView, QuitAsksTheApplicationToEnd)
{
    InterfaceFixture f;
    PanelView panel(f.model(), {});
    // The spy counts emissions of quitRequested, which must happen exactly once per click.
    QSignalSpy quit(&panel, &PanelView::quitRequested);
    panel.findChild<QPushButton *>(QStringLiteral("quit"))->click();
    EXPECT_EQ(quit.count(), 1);
}

} // namespace
} // namespace vorelo::testing
