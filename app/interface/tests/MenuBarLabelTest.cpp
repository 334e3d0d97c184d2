#include "app/interface/MenuBarItem.hpp"
#include "app/interface/MenuBarLabel.hpp"
#include "app/interface/tests/InterfaceFixture.hpp"

#include <QSystemTrayIcon>
#include <gtest/gtest.h>

namespace vorelo::testing {
namespace {

using Display = tamble::ReminderSettings::MenuBarDisplay;

struct LabelCase {
    const char *name;
    std::function<void(tamble::ReminderSettings &)> settings;
    std::function<void(ReminderModel &)> act; // after start-up
    bool ring;
    const char *symbol; // when not a ring
    bool countdown;
    const char *accessibility;
};

class MenuBarLabelRules : public ::testing::TestWithParam<LabelCase> {};

TEST_P(MenuBarLabelRules, IconTextAndAccessibilityLabel)
{
    const LabelCase &c = GetParam();
    InterfaceFixture f;
    tamble::ReminderSettings s;
    c.settings(s);
    f.storeSettings(s);
    if (c.act)
        c.act(f.model());
    const auto content = MenuBarLabel::content(f.model());

    EXPECT_EQ(!content.ring.isNull(), c.ring);
    EXPECT_EQ(content.symbol, c.ring ? QString() : QString::fromLatin1(c.symbol));
    EXPECT_EQ(!content.text.isEmpty(), c.countdown);
    if (c.countdown) {
        EXPECT_EQ(content.text, f.model().menuBarText().value());
    }
    EXPECT_EQ(content.accessibilityLabel, QString::fromUtf8(c.accessibility));
}

const auto off = [](tamble::ReminderSettings &s) { s.enabled = false; s.menuBarDisplay = Display::progress; };
const auto countdown = [](tamble::ReminderSettings &s) { s.menuBarDisplay = Display::countdown; };
const auto progress = [](tamble::ReminderSettings &s) { s.menuBarDisplay = Display::progress; };
const auto iconOnly = [](tamble::ReminderSettings &s) { s.menuBarDisplay = Display::iconOnly; };
const auto desk = [](tamble::ReminderSettings &s) { s.deskMode = true; };

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuBarLabelRules,
    ::testing::Values(
        LabelCase{"off", off, nullptr, false, "chair", false, "Vorelo reminders off"},
        LabelCase{"timedPause", countdown, [](ReminderModel &m) { m.pause(30); }, false, "pause.circle", false, "Vorelo paused"},
        LabelCase{"indefinitePauseHidesRing", progress, [](ReminderModel &m) { m.pause(std::nullopt); }, false,
                  "pause.circle", false, "Vorelo paused"},
        LabelCase{"focusPause", countdown, [](ReminderModel &m) { m.setFocusPaused(true); }, false, "pause.circle",
                  false, "Vorelo paused"},
        LabelCase{"countdown", countdown, nullptr, false, "figure.stand", true, "Vorelo reminders on"},
        LabelCase{"iconOnly", iconOnly, nullptr, false, "figure.stand", false, "Vorelo reminders on"},
        LabelCase{"progressRing", progress, nullptr, true, "", false, "Vorelo reminders on"},
        LabelCase{"deskSitting", desk, nullptr, false, "figure.stand", true, "Vorelo reminders on"},
        LabelCase{"deskStanding", desk, [](ReminderModel &m) { m.stoodUp(); }, false,
                  "figure.stand.line.dotted.figure.stand", true, "Vorelo reminders on"}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

TEST(MenuBarLabel, CountdownUnderAMinute)
{
    InterfaceFixture f;
    f.model();
    // 45 minutes less 40 seconds later the next reminder is 40 s away.
    f.tickAfter(45 * 60 - 40);
    const auto content = MenuBarLabel::content(f.model());
    EXPECT_TRUE(content.text.startsWith(u'<')) << content.text.toStdString();
}

TEST(MenuBarLabel, RenderWidensForTheCountdownAndTintsTheTemplate)
{
    MenuBarLabel::Content content;
    content.symbol = QStringLiteral("figure.stand");
    const QImage square = MenuBarLabel::render(content, 32, Qt::red);
    EXPECT_EQ(square.size(), QSize(32, 32));
    content.text = QStringLiteral("12m");
    const QImage wide = MenuBarLabel::render(content, 32, Qt::red);
    EXPECT_EQ(wide.height(), 32);
    EXPECT_GT(wide.width(), 32);

    content.text.clear();
    content.symbol.clear();
    content.ring = ReminderModel::ringImage(0.5);
    const QImage ring = MenuBarLabel::render(content, 32, Qt::red);
    bool sawInk = false;
    for (int y = 0; y < ring.height(); ++y)
        for (int x = 0; x < ring.width(); ++x) {
            const QColor c = ring.pixelColor(x, y);
            if (c.alpha() > 0) {
                sawInk = true;
                ASSERT_EQ(c.green(), 0);
                ASSERT_EQ(c.blue(), 0);
            }
        }
    EXPECT_TRUE(sawInk);
}

TEST(MenuBarItem, DrawsAgainOnlyWhenTheLabelChanges)
{
    InterfaceFixture f;
    MenuBarItem item(f.model());
    EXPECT_EQ(item.trayIcon().toolTip(), QStringLiteral("Vorelo reminders on"));
    const int start = item.renders();

    // The countdown shows whole minutes: most seconds change nothing on the icon.
    for (int i = 0; i < 10; ++i)
        f.tickAfter(1);
    const int afterSeconds = item.renders();
    EXPECT_LE(afterSeconds - start, 1);

    f.model().setEnabled(false);
    EXPECT_EQ(item.renders(), afterSeconds + 1);
    EXPECT_EQ(item.trayIcon().toolTip(), QStringLiteral("Vorelo reminders off"));
    f.tickAfter(60);
    EXPECT_EQ(item.renders(), afterSeconds + 1);
}

} // namespace
} // namespace vorelo::testing
