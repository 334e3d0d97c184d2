/*
 * Tests the views TodayWidget::content builds for a timeline entry. It covers the widget's
 * identity and its texts in the user's language, which labels each family shows, and the ring's
 * progress, colour, size and spoken name. It also covers the countdown caption, the due state, the
 * status row with its symbol, extreme values and the spacing of the medium layout. Labels are
 * found by object name and read as plain text, rich text included, and the last test paints both
 * families and checks the colour at the top of the ring's arc.
 */
#include "kit/IcuCalendar.hpp"
#include "platform/clock/test/ManualClock.hpp"
#include "platform/texts/Texts.hpp"
#include "widget/NextLine.hpp"
#include "widget/Provider.hpp"
#include "widget/Ring.hpp"
#include "widget/SymbolIcon.hpp"
#include "widget/TodayWidget.hpp"
#include "widget/TodayWidgetView.hpp"
#include "widget/host/DesktopWindow.hpp"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QTextDocument>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace vorelo {
namespace {

// Names the cases of a table after their name field.
struct CaseName {
    // Used as the name generator of INSTANTIATE_TEST_SUITE_P, so each case is reported under its
    // name field.
    template <typename Info> std::string operator()(const Info &i) const { return i.param.name; }
};

using tamble::Date;
using tamble::WidgetSnapshot;
using Status = WidgetSnapshot::Status;

class ViewsTest : public ::testing::Test {
public:
    ManualClock clock{Date::fromUnix(1741186800)}; // 2025-03-05 15:00 UTC

    // A counting record with the next break 1380 seconds away, which the countdown shows as 23:00;
    // breaks and goal vary per test.
    WidgetSnapshot snap(std::int64_t breaks = 5, std::int64_t goal = 8) const
    {
        WidgetSnapshot s;
        s.updated = clock.now();
        s.status = Status::counting;
        s.nextBreak = clock.now() + 1380;
        s.breaks = breaks;
        s.goal = goal;
        s.streak = 4;
        s.eyeBreaks = 9;
        s.eyeGoal = 12;
        s.nextLabel = "Next break";
        return s;
    }
    std::unique_ptr<TodayWidgetView> view(const WidgetSnapshot &s, WidgetFamily family = WidgetFamily::systemMedium)
    {
        // TodayWidget::content returns a new view, which the unique_ptr then owns.
        return std::unique_ptr<TodayWidgetView>(TodayWidget::content(Entry{clock.now(), s}, family, clock));
    }
    // The text a label shows, as read: rich text (emoji lines) without its markup.
    static QString shownText(const QLabel &label)
    {
        // Rich text is loaded into a QTextDocument so its plain text carries no tags; plain labels
        // are read as they are.
        if (label.textFormat() != Qt::RichText)
            return label.text();
        QTextDocument document;
        document.setHtml(label.text());
        return document.toPlainText();
    }
    static QString labelText(const QWidget &w, const char *name)
    {
        const auto *label = w.findChild<QLabel *>(QString::fromLatin1(name));
        return label ? shownText(*label) : QStringLiteral("<none>");
    }
};

TEST_F(ViewsTest, WidgetIdentity)
{
    // The kind string and the order of the two families are checked exactly.
    EXPECT_STREQ(TodayWidget::kind, "TambleToday");
    EXPECT_EQ(TodayWidget::displayName(), "Vorelo Today");
    EXPECT_EQ(TodayWidget::description(), "Today's breaks, your streak and the time to your next break.");
    EXPECT_EQ(TodayWidget::supportedFamilies[0], WidgetFamily::systemSmall);
    EXPECT_EQ(TodayWidget::supportedFamilies[1], WidgetFamily::systemMedium);
}

TEST_F(ViewsTest, TextsFollowTheUsersLanguage)
{
    // The previous locale is kept and put back at the end; the checks use EXPECT rather than
    // ASSERT, so the restore still runs when one fails.
    const TextLocale before = textLocale();
    setTextLocale(TextLocale{QStringLiteral("es"), QStringLiteral("ES")});
    auto v = view(snap(5, 8));
    EXPECT_EQ(TodayWidget::displayName(), "Vorelo Hoy");
    // 5 of 8 breaks leaves 3 for the goal line.
    EXPECT_EQ(labelText(*v, "goalLine"), "3 más para la meta de hoy");
    EXPECT_EQ(labelText(*v, "countdownCaption"), "Próxima pausa en");
    setTextLocale(before);
}

TEST_F(ViewsTest, SmallShowsTheStreakBadgeOnlyFromOneDay)
{
    WidgetSnapshot s = snap();
    s.streak = 0;
    // A zero-day streak gives no badge at all.
    auto none = view(s, WidgetFamily::systemSmall);
    EXPECT_EQ(none->findChild<QLabel *>("streakBadge"), nullptr);

    s.streak = 1;
    auto one = view(s, WidgetFamily::systemSmall);
    const auto *badge = one->findChild<QLabel *>("streakBadge");
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(shownText(*badge), "🔥1");
    EXPECT_EQ(badge->accessibleName(), "1-day streak");
    // The small family has no goal, streak or eye lines.
    for (const char *name : {"goalLine", "streakLine", "eyeLine"})
        EXPECT_EQ(one->findChild<QLabel *>(name), nullptr) << name;
    const auto *ring = one->findChild<Ring *>();
    ASSERT_NE(ring, nullptr);
    // The small family draws a 58-pixel ring.
    EXPECT_EQ(ring->size(), QSize(58, 58));
}

// progress is breaks over goal, capped at 1; a zero goal gives 0 with no breaks and 1 otherwise.
// green says whether the ring uses the goal colour.
struct GoalCase {
    const char *name;
    std::int64_t breaks, goal;
    const char *goalLine;
    double progress;
    bool green;
};

class ViewsGoalTest : public ViewsTest, public ::testing::WithParamInterface<GoalCase> {};

TEST_P(ViewsGoalTest, MediumGoalLineAndRing)
{
    const GoalCase &c = GetParam();
    auto v = view(snap(c.breaks, c.goal));
    EXPECT_EQ(labelText(*v, "goalLine"), c.goalLine);
    const auto *ring = v->findChild<Ring *>();
    ASSERT_NE(ring, nullptr);
    // The medium family draws an 84-pixel ring.
    EXPECT_EQ(ring->size(), QSize(84, 84));
    EXPECT_DOUBLE_EQ(ring->progress(), c.progress);
    // The goal colour is exactly RGB 52, 199, 89; any other colour counts as not green.
    EXPECT_EQ(ring->progressColor() == QColor(52, 199, 89), c.green);
    // The ring speaks as one element with a whole sentence; having no children means the count
    // labels inside it are not read out separately.
    QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(const_cast<Ring *>(ring));
    ASSERT_NE(spoken, nullptr);
    EXPECT_EQ(spoken->text(QAccessible::Name), QStringLiteral("%1 of %2 breaks today").arg(c.breaks).arg(c.goal));
    EXPECT_EQ(spoken->childCount(), 0);
    // Inside the ring, the count and the goal are separate labels.
    EXPECT_EQ(labelText(*ring, "ringCount"), QString::number(c.breaks));
    EXPECT_EQ(labelText(*ring, "ringGoal"), QStringLiteral("of %1").arg(c.goal));
}

INSTANTIATE_TEST_SUITE_P(Cases, ViewsGoalTest,
                         ::testing::Values(GoalCase{"FiveOfEight", 5, 8, "3 more for today's goal", 0.625, false},
                                           GoalCase{"EightOfEight", 8, 8, "Goal reached today", 1, true},
                                           GoalCase{"NineOfEight", 9, 8, "Goal reached today", 1, true},
                                           GoalCase{"NoneOfGoalZero", 0, 0, "Goal reached today", 0, true},
                                           GoalCase{"TwoOfGoalZero", 2, 0, "Goal reached today", 1, true}),
                         CaseName());

TEST_F(ViewsTest, MediumStreakAndEyeLines)
{
    auto withEyes = view(snap());
    EXPECT_EQ(labelText(*withEyes, "streakLine"), "🔥 4-day streak");
    const auto *eye = withEyes->findChild<QLabel *>("eyeLine");
    ASSERT_NE(eye, nullptr);
    // 9 of 12 eye breaks.
    EXPECT_EQ(shownText(*eye), "👀 9/12");
    // Caption-sized emoji come in the colour face at a legible size, not as two grey dots.
    EXPECT_TRUE(eye->text().contains("Noto Color Emoji"));
    EXPECT_EQ(eye->accessibleName(), "9 of 12 eye breaks");

    WidgetSnapshot s = snap();
    // Without an eye goal, the eye line is left out; a zero streak reads as no streak yet.
    s.eyeGoal.reset();
    s.streak = 0;
    auto without = view(s);
    EXPECT_EQ(without->findChild<QLabel *>("eyeLine"), nullptr);
    EXPECT_EQ(labelText(*without, "streakLine"), "No streak yet");
}

// The medium family uses its width: the ring at the leading edge, the details in the middle of the
// rest, with or without the eye line.
TEST_F(ViewsTest, MediumIsLaidOutAcrossItsWidth)
{
    for (const bool eyes : {true, false}) {
        WidgetSnapshot s = snap();
        if (!eyes)
            s.eyeGoal.reset();
        auto v = view(s);
        // Sized as the desktop shows the medium family, then shown so the layout runs.
        v->resize(DesktopWindow::familySize(WidgetFamily::systemMedium));
        v->show();
        QApplication::processEvents();
        const auto *ring = v->findChild<Ring *>();
        const auto *details = v->findChild<QWidget *>("mediumDetails");
        ASSERT_TRUE(ring && details);
        // The details block's rectangle in the view's coordinates.
        const QRect block(details->mapTo(v.get(), QPoint(0, 0)), details->size());
        EXPECT_EQ(ring->geometry().left(), 16);
        // before is the space from the ring's right edge to the block; after is the space from the
        // block to the 16-pixel inner edge on the right.
        const int before = block.left() - (ring->geometry().right() + 1);
        const int after = v->width() - 16 - (block.right() + 1);
        EXPECT_GE(before, 16) << "spacing 16 after the ring";
        // Centred means the space beyond the 16-pixel spacing before the block equals the space
        // after it, give or take a pixel of rounding.
        EXPECT_LE(std::abs((before - 16) - after), 1) << "the details stand in the middle of the rest";
        // after may be at most a quarter of the width inside the two 16-pixel margins.
        EXPECT_LE(after, (v->width() - 32) / 4) << "no empty third at the trailing edge";
        // Each label in the block gets at least the width its text needs.
        for (const auto *label : details->findChildren<QLabel *>())
            EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
    }
}

struct CaptionCase {
    const char *label;
    const char *caption;
};

class ViewsCaptionTest : public ViewsTest, public ::testing::WithParamInterface<CaptionCase> {};

TEST_P(ViewsCaptionTest, CountdownCaptionFollowsTheNextLabel)
{
    WidgetSnapshot s = snap();
    s.nextLabel = GetParam().label;
    // Checked for both families.
    for (const auto family : TodayWidget::supportedFamilies) {
        auto v = view(s, family);
        EXPECT_EQ(labelText(*v, "countdownCaption"), GetParam().caption);
        EXPECT_EQ(labelText(*v, "countdown"), "23:00");
        EXPECT_EQ(v->findChild<QLabel *>("breakDue"), nullptr);
    }
}

// A known label in a different case, or an empty label, falls back to the Next break in caption.
INSTANTIATE_TEST_SUITE_P(Labels, ViewsCaptionTest,
                         ::testing::Values(CaptionCase{"Time to stand", "Time to stand in"},
                                           CaptionCase{"Time to sit", "Time to sit in"},
                                           CaptionCase{"Next break", "Next break in"},
                                           CaptionCase{"time to stand", "Next break in"},
                                           CaptionCase{"", "Next break in"}));

TEST_F(ViewsTest, CountingWithoutAFutureBreakIsDue)
{
    // No next break, one at this very moment and one 30 seconds past all count as due.
    for (const std::optional<Date> next : {std::optional<Date>(), std::optional(clock.now()),
                                           std::optional(clock.now() - 30)}) {
        WidgetSnapshot s = snap();
        s.nextBreak = next;
        auto v = view(s);
        EXPECT_EQ(labelText(*v, "breakDue"), "Break due");
        // A due break shows no countdown.
        EXPECT_EQ(v->findChild<QLabel *>("countdown"), nullptr);
    }
}

struct StateCase {
    const char *name;
    Status status;
    bool pauseEnd;
    const char *text; // a pattern
    const char *symbol;
};

class ViewsStateTest : public ViewsTest, public ::testing::WithParamInterface<StateCase> {};

TEST_P(ViewsStateTest, LabelRowWithSymbol)
{
    const StateCase &c = GetParam();
    const auto calendar = tamble::IcuCalendar::current();
    WidgetSnapshot s = snap();
    s.status = c.status;
    s.nextBreak.reset();
    // For the pause case, the clock moves to 15:30 of the current day in the current calendar, and
    // the pause ends at 16:00.
    if (c.pauseEnd) {
        clock.set(calendar.dateAtHour(clock.now(), 15).value() + 1800);
        s.pausedUntil = calendar.dateAtHour(clock.now(), 16).value();
    }
    auto v = view(s);
    const QString shown = labelText(*v, "labelTitle");
    // The text is matched as a whole pattern: the pause end may show as 4:00 with a PM marker or
    // as 16:00, and the dot allows any single character between time and marker.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^%1$").arg(QString::fromUtf8(c.text))).match(shown).hasMatch())
        << shown.toStdString();
    const auto *icon = v->findChild<SymbolIcon *>();
    ASSERT_NE(icon, nullptr);
    // Each status has its own symbol name.
    EXPECT_EQ(icon->name(), c.symbol);
}

INSTANTIATE_TEST_SUITE_P(
    States, ViewsStateTest,
    ::testing::Values(StateCase{"PausedUntil", Status::paused, true, "Paused until (4:00.PM|16:00)", "pause.circle"},
                      StateCase{"Paused", Status::paused, false, "Paused", "pause.circle"},
                      StateCase{"Waiting", Status::waiting, false, "Waiting for your meeting", "video"},
                      StateCase{"Off", Status::off, false, "Reminders off", "chair"},
                      StateCase{"Idle", Status::idle, false, "Resting", "moon.zzz"}),
    CaseName());

TEST_F(ViewsTest, ExtremeCountsAndDatesDrawWithoutFault)
{
    // The lowest break count against the highest goal, the highest streak and a break 1e300
    // seconds away.
    WidgetSnapshot s = snap(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max());
    s.streak = std::numeric_limits<std::int64_t>::max();
    s.nextBreak = clock.now() + 1e300;
    for (const auto family : TodayWidget::supportedFamilies) {
        auto v = view(s, family);
        // A ratio of zero or less draws no arc.
        EXPECT_LE(v->findChild<Ring *>()->progress(), 0) << "no arc";
        EXPECT_FALSE(labelText(*v, "countdown").isEmpty());
    }
    // The goal line shows the largest int64 as the count still to go.
    EXPECT_EQ(labelText(*view(s), "goalLine"), "9223372036854775807 more for today's goal");
}

TEST_F(ViewsTest, OffRecordDrawsAnEmptyRing)
{
    // The off record draws an empty ring, 0 of 8, the full 8 still to go, no streak, and the off
    // row with the chair symbol.
    auto v = view(Provider::offRecord(clock.now()));
    const auto *ring = v->findChild<Ring *>();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->progress(), 0);
    EXPECT_EQ(labelText(*ring, "ringCount"), "0");
    EXPECT_EQ(labelText(*ring, "ringGoal"), "of 8");
    EXPECT_EQ(labelText(*v, "goalLine"), "8 more for today's goal");
    EXPECT_EQ(labelText(*v, "streakLine"), "No streak yet");
    EXPECT_EQ(labelText(*v, "labelTitle"), "Reminders off");
    EXPECT_EQ(v->findChild<SymbolIcon *>()->name(), "chair");
}

// Draws both families as the desktop shows them; the images are kept in the build folder to look at.
TEST_F(ViewsTest, RingIsPaintedInTheAccentUntilTheGoalThenGreen)
{
    // Images go to the folder named by VORELO_BUILD_DIR, or to the temporary folder when it is
    // unset.
    const QString folder = qEnvironmentVariable("VORELO_BUILD_DIR", QDir::tempPath()) + "/widget-previews";
    QDir().mkpath(folder);
    // The palette's active highlight is the colour of an arc below the goal.
    const QColor accent = QApplication::palette().color(QPalette::Active, QPalette::Highlight);
    const struct {
        const char *name;
        WidgetFamily family;
        WidgetSnapshot snap;
        std::optional<QColor> colour; // none: no arc, only the track
    } cases[] = {{"small-5-of-8", WidgetFamily::systemSmall, snap(5, 8), accent},
                 {"medium-5-of-8", WidgetFamily::systemMedium, snap(5, 8), accent},
                 {"small-9-of-8", WidgetFamily::systemSmall, snap(9, 8), QColor(52, 199, 89)},
                 {"medium-8-of-8", WidgetFamily::systemMedium, snap(8, 8), QColor(52, 199, 89)},
                 {"small-off", WidgetFamily::systemSmall, Provider::offRecord(clock.now()), {}},
                 {"medium-off", WidgetFamily::systemMedium, Provider::offRecord(clock.now()), {}}};
    for (const auto &c : cases) {
        auto v = view(c.snap, c.family);
        v->resize(DesktopWindow::familySize(c.family));
        v->show();
        // grab paints the shown view into a pixmap, which is saved under the case name.
        const QImage image = v->grab().toImage();
        EXPECT_TRUE(image.save(folder + '/' + c.name + ".png")) << c.name;

        // The arc starts at twelve o'clock, in the middle of the stroke.
        const auto *ring = v->findChild<Ring *>();
        // The stroke is 7 pixels wide in the small ring and 8 in the medium, so half of that down
        // from the ring's top lands in the middle of the stroke.
        const int lineWidth = c.family == WidgetFamily::systemSmall ? 7 : 8;
        // Two pixels right of the centre line, so the sample falls just after the arc's start at
        // twelve o'clock, mapped into the view's coordinates.
        const QPoint top = ring->mapTo(v.get(), QPoint(ring->width() / 2 + 2, lineWidth / 2));
        // The image is in device pixels, so the point is scaled by the image's ratio.
        const QColor got = image.pixelColor(top * image.devicePixelRatio());
        // The sum of the absolute red, green and blue differences.
        const auto distance = [&](const QColor &want) {
            return std::abs(got.red() - want.red()) + std::abs(got.green() - want.green()) +
                   std::abs(got.blue() - want.blue());
        };
        // A drawn arc must come within 30 of its expected colour; for an off record the pixel must
        // be more than 100 away from the accent, so only the track shows there.
        if (c.colour)
            EXPECT_LE(distance(*c.colour), 30) << c.name << " " << got.name().toStdString();
        else
            EXPECT_GT(distance(accent), 100) << c.name << " " << got.name().toStdString();
    }
}

} // namespace
} // namespace vorelo
