/*
 * Tests of TodayView against a fixture model with a controllable clock. Each test stores settings,
 * acts on the model (pause, stand, tick the clock), calls refresh so the view rereads the model,
 * then finds child widgets by object name and checks their visibility and text. Parameterized
 * suites cover each schedule state and each ratio of breaks to goal. Further tests cover the
 * countdown format, buttons and the pause menu calling the model, the narrow-width layout, theme
 * colours and an out-of-range stored count.
 */
#include "app/interface/GoalRing.hpp"
#include "app/interface/TodayView.hpp"
#include "app/interface/tests/InterfaceFixture.hpp"
#include "app/style/Palette.hpp"
#include "tests/support/Palettes.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTextDocument>
#include <gtest/gtest.h>
#include <limits>

namespace vorelo::testing {
namespace {

// The text a label shows, as read: rich text (emoji lines) without its markup.
QString labelText(const QWidget &view, const char *name)
{
    // A missing label yields "<missing>", so the comparison fails with readable output rather than
    // dereferencing null.
    const auto *label = view.findChild<QLabel *>(QLatin1String(name));
    if (!label)
        return QStringLiteral("<missing>");
    if (label->textFormat() != Qt::RichText)
        return label->text();
    // Parsing the HTML into a document drops the markup, leaving the text a reader sees.
    QTextDocument document;
    document.setHtml(label->text());
    return document.toPlainText();
}

bool shown(const QWidget &view, const char *name)
{
    // isHidden rather than isVisible: the view is never shown in most tests, and then isVisible is
    // false for every child.
    const auto *w = view.findChild<QWidget *>(QLatin1String(name));
    return w && !w->isHidden();
}

// One schedule state: settings edits the defaults before they are stored, act runs on the built
// model, resume is checked only for paused, and busy sets the fixture's busy reason.
struct StatusCase {
    const char *name;
    std::function<void(tamble::ReminderSettings &)> settings;
    std::function<void(InterfaceFixture &)> act;
    TodayView::Status status;
    const char *text; // the caption or status text; empty to skip
    bool resume;
    bool actions;
    bool busy = false;
};

class TodayStatus : public ::testing::TestWithParam<StatusCase> {};

TEST_P(TodayStatus, ShowsTheRowForTheScheduleState)
{
    const StatusCase &c = GetParam();
    InterfaceFixture f;
    tamble::ReminderSettings s;
    if (c.settings)
        c.settings(s);
    f.storeSettings(s);
    // The model is touched first, so it exists from the stored settings before the busy reason and
    // act change it.
    f.model();
    if (c.busy)
        f.busy->reason = QStringLiteral("Your camera is on");
    if (c.act)
        c.act(f);
    TodayView view(f.model());
    view.refresh();

    EXPECT_EQ(view.status(), c.status);
    // The loop relies on these names following the order of Status, so int(c.status) picks the one
    // row that must show; paused, for example, is 1, so only pausedRow shows.
    const char *rows[] = {"offLabel", "pausedRow", "holdRow", "countdownBlock", "nothingLabel"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(shown(view, rows[i]), i == int(c.status)) << rows[i];
    // An empty text skips the check, as for the timed pause, whose text depends on the clock.
    if (*c.text) {
        const char *label = c.status == TodayView::Status::countdown ? "countdownCaption"
                            : c.status == TodayView::Status::paused  ? "pausedText"
                            : c.status == TodayView::Status::held    ? "holdText"
                            : c.status == TodayView::Status::off     ? "offLabel"
                                                                     : "nothingLabel";
        EXPECT_EQ(labelText(view, label), QString::fromUtf8(c.text));
    }
    if (c.status == TodayView::Status::paused) {
        EXPECT_EQ(shown(view, "resumeButton"), c.resume);
    }
    EXPECT_EQ(shown(view, "actions"), c.actions);
    // Progress is shown in every state.
    EXPECT_TRUE(shown(view, "goalRing"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TodayStatus,
    ::testing::Values(
        StatusCase{"off", [](auto &s) { s.enabled = false; }, nullptr, TodayView::Status::off,
                   "Off. Turn on to get reminded.", false, false},
        StatusCase{"focusOnly", nullptr, [](auto &f) { f.model().setFocusPaused(true); }, TodayView::Status::paused,
                   "Paused by Do Not Disturb", false, false},
        StatusCase{"focusAndIndefinite", nullptr,
                   [](auto &f) {
                       // With an indefinite pause underneath, the row reads as the Do Not Disturb
                       // pause, yet the resume button still shows for the pause the user set.
                       f.model().pause(std::nullopt);
                       f.model().setFocusPaused(true);
                   },
                   TodayView::Status::paused, "Paused by Do Not Disturb", true, false},
        StatusCase{"indefinite", nullptr, [](auto &f) { f.model().pause(std::nullopt); }, TodayView::Status::paused,
                   "Paused until you resume", true, false},
        StatusCase{"timed", nullptr, [](auto &f) { f.model().pause(30); }, TodayView::Status::paused, "", true, false},
        StatusCase{"countdown", nullptr, nullptr, TodayView::Status::countdown, "Next reminder in", false, true},
        StatusCase{"deskSitting", [](auto &s) { s.deskMode = true; }, nullptr, TodayView::Status::countdown,
                   "Sitting · time to stand in", false, true},
        StatusCase{"deskStanding", [](auto &s) { s.deskMode = true; }, [](auto &f) { f.model().stoodUp(); },
                   TodayView::Status::countdown, "Standing · time to sit in", false, true},
        StatusCase{"outsideWorkHours",
                   [](auto &s) {
                       s.workHoursOnly = true;
                       // The fixture's clock is at 10:00, so tickAfter(1) lets the model find the
                       // time outside work hours.
                       s.startHour = 13; // 10:00 is before work
                   },
                   [](auto &f) { f.tickAfter(1); }, TodayView::Status::nothingScheduled, "Paused outside work hours",
                   false, true},
        StatusCase{"heldWhileBusy", nullptr, [](auto &f) { f.tickAfter(45 * 60); }, TodayView::Status::held,
                   "Your camera is on. Your reminder will wait until you're done.", false, true, true},
        StatusCase{"away", nullptr, [](auto &f) { f.model().wentAway(); f.tickAfter(1); },
                   TodayView::Status::nothingScheduled, "Paused while you're away", false, true}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// The paused text is the model's own pauseText; resume needs a refresh before the view shows the
// countdown.
TEST(TodayView, TimedPauseShowsItsTimeAndResumeEndsIt)
{
    InterfaceFixture f;
    f.model().pause(30);
    TodayView view(f.model());
    view.refresh();
    EXPECT_EQ(labelText(view, "pausedText"), f.model().pauseText().value());
    EXPECT_TRUE(labelText(view, "pausedText").startsWith(QStringLiteral("Paused until ")));
    view.findChild<QPushButton *>(QStringLiteral("resumeButton"))->click();
    view.refresh();
    EXPECT_FALSE(f.model().isPaused());
    EXPECT_EQ(view.status(), TodayView::Status::countdown);
}

// 90 minutes read as hours, "1:30:00"; after 90 × 60 − 59 = 5341 seconds, 59 remain and the hour
// field is dropped, "0:59".
TEST(TodayView, CountdownShowsMinutesAndSecondsOrHours)
{
    InterfaceFixture f;
    tamble::ReminderSettings s;
    s.intervalMinutes = 90;
    f.storeSettings(s);
    f.model();
    TodayView view(f.model());
    view.refresh();
    EXPECT_EQ(labelText(view, "countdownValue"), QStringLiteral("1:30:00"));
    f.tickAfter(90 * 60 - 59);
    view.refresh();
    EXPECT_EQ(labelText(view, "countdownValue"), QStringLiteral("0:59"));
}

// In desk mode the button names the next phase and each press flips it; standing up counts one
// break.
TEST(TodayView, ActionButtonsFollowTheDeskPhaseAndCallTheController)
{
    InterfaceFixture f;
    tamble::ReminderSettings s;
    s.deskMode = true;
    f.storeSettings(s);
    TodayView view(f.model());
    auto *stand = view.findChild<QPushButton *>(QStringLiteral("standButton"));
    EXPECT_EQ(stand->text(), QStringLiteral("I'm standing"));
    stand->click();
    view.refresh();
    EXPECT_EQ(f.model().engine().phase, tamble::ReminderEngine::Phase::standing);
    EXPECT_EQ(f.today().breaks, 1);
    EXPECT_EQ(stand->text(), QStringLiteral("I'm sitting"));
    stand->click();
    view.refresh();
    EXPECT_EQ(f.model().engine().phase, tamble::ReminderEngine::Phase::sitting);

    f.model().updateSettings([](auto &settings) { settings.deskMode = false; });
    view.refresh();
    EXPECT_EQ(stand->text(), QStringLiteral("I stood up"));

    // Snooze counts one skipped reminder; the break button asks the fixture's windows to show a
    // break once.
    view.findChild<QPushButton *>(QStringLiteral("snoozeButton"))->click();
    EXPECT_EQ(f.today().skipped, 1);
    view.findChild<QPushButton *>(QStringLiteral("breakButton"))->click();
    EXPECT_EQ(f.windows->count("showBreak"), 1);
}

TEST(TodayView, PauseMenuOffersTheFivePauses)
{
    InterfaceFixture f;
    TodayView view(f.model());
    auto *menu = view.findChild<QMenu *>(QStringLiteral("pauseMenu"));
    ASSERT_TRUE(menu);
    QStringList titles;
    for (auto *action : menu->actions())
        titles << action->text();
    EXPECT_EQ(titles, (QStringList{"For 30 minutes", "For 1 hour", "For 2 hours", "Until tomorrow morning", "Until I resume"}));

    // The second action, one hour, sets pausedUntil 3600 seconds after the fixture clock's now.
    menu->actions().at(1)->trigger();
    ASSERT_TRUE(f.model().engine().pausedUntil);
    EXPECT_DOUBLE_EQ(*f.model().engine().pausedUntil - f.clock.now(), 3600);
    menu->actions().at(4)->trigger();
    EXPECT_TRUE(f.model().engine().pausedIndefinitely);
}

TEST(TodayView, NarrowWidthPutsThePauseMenuOnItsOwnRow)
{
    InterfaceFixture f;
    TodayView view(f.model());
    view.show();
    // At 900 wide the actions fit one row; processEvents lets the resize reach the layout before
    // reading it.
    view.resize(900, 600);
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.actionsInOneRow());
    // "Pause" is a button of the row, as high as the others and on their line.
    const QWidget *pause = view.findChild<QWidget *>(QStringLiteral("pauseButton"));
    const QWidget *snooze = view.findChild<QWidget *>(QStringLiteral("snoozeButton"));
    EXPECT_EQ(pause->geometry().height(), snooze->geometry().height());
    EXPECT_EQ(pause->geometry().center().y(), snooze->geometry().center().y());
    // At 180 wide the pause menu moves to its own row.
    view.resize(180, 600);
    QCoreApplication::processEvents();
    EXPECT_FALSE(view.actionsInOneRow());
}

// One goal state: the stored goal and breaks, and the ring's fraction, reached flag and centre
// text with the goal line expected.
struct ProgressCase {
    const char *name;
    std::int64_t goal;
    int breaks;
    double fraction;
    bool reached;
    const char *goalText;
    const char *centre;
};

class TodayProgress : public ::testing::TestWithParam<ProgressCase> {};

TEST_P(TodayProgress, RingAndGoalText)
{
    const ProgressCase &c = GetParam();
    InterfaceFixture f;
    tamble::ReminderSettings s;
    s.dailyGoal = c.goal;
    f.storeSettings(s);
    for (int i = 0; i < c.breaks; ++i)
        f.model().stoodUp();
    TodayView view(f.model());
    view.refresh();
    const auto *ring = view.findChild<GoalRing *>(QStringLiteral("goalRing"));
    EXPECT_DOUBLE_EQ(ring->fraction(), c.fraction);
    EXPECT_EQ(ring->reached(), c.reached);
    EXPECT_EQ(ring->centreText(), QString::fromLatin1(c.centre));
    EXPECT_EQ(labelText(view, "goalText"), QString::fromUtf8(c.goalText));
}

// Beyond the goal the fraction stops at 1 while the centre still reads 10/8; a goal of 0 behaves
// as 1, giving "0/1" and "1 more".
INSTANTIATE_TEST_SUITE_P(
    Cases, TodayProgress,
    ::testing::Values(ProgressCase{"none", 8, 0, 0, false, "8 more to reach today's goal", "0/8"},
                      ProgressCase{"half", 8, 4, 0.5, false, "4 more to reach today's goal", "4/8"},
                      ProgressCase{"met", 8, 8, 1, true, "Goal reached today 🎉", "8/8"},
                      ProgressCase{"beyond", 8, 10, 1, true, "Goal reached today 🎉", "10/8"},
                      ProgressCase{"goalBelowOneCountsAsOne", 0, 0, 0, false, "1 more to reach today's goal", "0/1"}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST(TodayView, DayTextsFollowStreakDeskModeAndEyeBreaks)
{
    InterfaceFixture f;
    TodayView view(f.model());
    view.refresh();
    EXPECT_EQ(labelText(view, "streakText"), QStringLiteral("Reach your goal to start a streak"));
    EXPECT_FALSE(shown(view, "standingText"));
    EXPECT_FALSE(shown(view, "eyeText"));

    f.model().updateSettings([](auto &s) {
        s.dailyGoal = 1;
        s.deskMode = true;
        s.eyeBreaks = true;
        s.eyeDailyGoal = 12;
    });
    // tickAfter counts seconds, so 150 single ticks are two and a half minutes standing; the line
    // must begin "Standing today: 2", the rest unchecked.
    f.model().stoodUp(); // standing from now on, and today's goal of one is met
    for (int i = 0; i < 150; ++i)
        f.tickAfter(1);
    // One finished eye break, counted against the eye goal of 12.
    f.model().finishEyeBreak(true);
    view.refresh();
    EXPECT_EQ(labelText(view, "streakText"), QStringLiteral("🔥 1-day streak"));
    EXPECT_TRUE(shown(view, "standingText"));
    EXPECT_TRUE(labelText(view, "standingText").startsWith(QStringLiteral("Standing today: 2"))) << labelText(view, "standingText").toStdString();
    EXPECT_EQ(labelText(view, "eyeText"), QStringLiteral("👀 Eye breaks today: 1/12"));
    // Caption-sized lines draw their emoji in the colour face, not as a few grey pixels.
    for (const char *name : {"streakText", "eyeText"})
        EXPECT_TRUE(view.findChild<QLabel *>(QLatin1String(name))->text().contains(QStringLiteral("Noto Color Emoji")))
            << name;
}

TEST(TodayView, ColoursFollowTheTheme)
{
    // The light palette holds for the test's scope, so the light colour values apply first.
    ScopedPalette light(lightPalette());
    InterfaceFixture f;
    f.model().updateSettings([](auto &s) { s.holdDuringMeetings = true; });
    TodayView view(f.model());
    view.show();
    const auto *hold = view.findChild<QLabel *>(QStringLiteral("holdText"));
    const auto *caption = view.findChild<QLabel *>(QStringLiteral("countdownCaption"));
    EXPECT_EQ(hold->palette().color(QPalette::WindowText), holdAmber().light());
    EXPECT_LT(caption->palette().color(QPalette::WindowText).lightnessF(), 0.5);

    // The labels change with no refresh: their colours follow the palette switch itself.
    switchTheme(darkPalette());
    EXPECT_EQ(hold->palette().color(QPalette::WindowText), holdAmber().dark());
    EXPECT_GT(caption->palette().color(QPalette::WindowText).lightnessF(), 0.5);
}

// A damaged history's count far below zero: the breaks still missing stay at the limit.
TEST(TodayView, ADamagedCountDoesNotWrapTheGoalText)
{
    // Built from the stored history, the goal minus a count of INT64_MIN cannot fit in 64 bits;
    // the text shows the largest int64 value instead.
    InterfaceFixture f;
    tamble::Stats stats;
    stats.days["2024-03-12"].breaks = std::numeric_limits<std::int64_t>::min();
    // Stored as JSON under the stats key before the model is first built, so the model loads it.
    f.standard.set(QString::fromLatin1(ReminderModel::statsKey), QByteArray::fromStdString(stats.toJson()));
    TodayView view(f.model());
    view.refresh();
    EXPECT_EQ(labelText(view, "goalText"), QStringLiteral("9223372036854775807 more to reach today's goal"));
}

} // namespace
} // namespace vorelo::testing
