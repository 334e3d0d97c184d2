#include "app/interface/MenuBarIcon.hpp"
#include "app/interface/MenuBarItem.hpp"
#include "app/interface/MenuBarLabel.hpp"
#include "app/interface/tests/InterfaceFixture.hpp"

#include "platform/tray/test/RecordingTrayItem.hpp"
#include "tests/support/Contrast.hpp"
#include "tests/support/Renders.hpp"

#include <QDir>
#include <QPainter>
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

    EXPECT_EQ(content.ring.has_value(), c.ring);
    EXPECT_EQ(content.symbol, c.ring ? QString() : QString::fromLatin1(c.symbol));
    EXPECT_EQ(!content.text.isEmpty(), c.countdown);
    EXPECT_EQ(content.minutes.has_value(), c.countdown);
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
    EXPECT_EQ(content.minutes, 0);
}

// Where the tray shows no label the icon has to carry the countdown: its minutes inside a ring, drawn
// for the slot and large enough to read, never a wide image squeezed into the square.
struct IconCase {
    const char *name;
    QSize slot;
    bool labelBeside;
    std::optional<QColor> foreground;
};

class MenuBarIconTest : public ::testing::TestWithParam<IconCase> {};

// The bounding box of pixels that stand out from the panel: the glyph as a user sees it.
QRect inkBox(const QImage &icon, const QColor &panel)
{
    QImage onPanel(icon.size(), QImage::Format_RGB32);
    onPanel.fill(panel);
    QPainter(&onPanel).drawImage(0, 0, icon);
    QRect box;
    for (int y = 0; y < onPanel.height(); ++y)
        for (int x = 0; x < onPanel.width(); ++x) {
            const QColor c = onPanel.pixelColor(x, y);
            if (std::abs(c.lightness() - panel.lightness()) > 96)
                box |= QRect(x, y, 1, 1);
        }
    return box;
}

TEST_P(MenuBarIconTest, TheCountdownFillsTheSlotAndStandsOutOnThePanel)
{
    const IconCase &c = GetParam();
    MenuBarLabel::Content content;
    content.symbol = QStringLiteral("figure.stand");
    content.text = QStringLiteral("45m");
    content.minutes = 45;
    const QImage icon = MenuBarIcon::render(content, TrayIconRequest{c.slot, 1, c.labelBeside, c.foreground});
    ASSERT_EQ(icon.size(), c.slot) << "exactly the slot, whatever its shape";

    const int side = std::min(c.slot.width(), c.slot.height());
    // A light and a dark panel when the tray does not say; otherwise the panel the colour was chosen for.
    const QList<QColor> panels = c.foreground ? QList<QColor>{c.foreground->lightness() > 128 ? QColor(0x30, 0x30, 0x30)
                                                                                               : QColor(0xee, 0xee, 0xee)}
                                              : QList<QColor>{QColor(0x20, 0x20, 0x20), QColor(0xf0, 0xf0, 0xf0)};
    if (c.labelBeside) {
        // The label carries the minutes: the icon is the symbol alone.
        MenuBarLabel::Content plain = content;
        plain.text.clear();
        plain.minutes.reset();
        EXPECT_EQ(icon, MenuBarIcon::render(plain, TrayIconRequest{c.slot, 1, true, c.foreground}));
        return;
    }
    // Kept in the build folder to look at, enlarged.
    const QString folder = qEnvironmentVariable("VORELO_BUILD_DIR", QDir::tempPath()) + "/tray-previews";
    QDir().mkpath(folder);
    for (const QColor &panel : panels) {
        QImage onPanel(c.slot + QSize(8, 4), QImage::Format_RGB32);
        onPanel.fill(panel);
        QPainter(&onPanel).drawImage(4, 2, icon);
        onPanel.scaled(onPanel.size() * 8).save(folder + "/icon-" + c.name + "-on-" + panel.name().mid(1) + ".png");

        const QRect glyph = inkBox(icon, panel);
        ASSERT_FALSE(glyph.isEmpty()) << c.name << " invisible on " << panel.name().toStdString();
        // Within the square in the middle of the slot, whatever the slot's shape.
        EXPECT_LE(glyph.width(), side) << c.name;
        EXPECT_LE(glyph.height(), side) << c.name;
        EXPECT_LE(std::abs(glyph.center().x() - c.slot.width() / 2), 1) << c.name;
        EXPECT_LE(std::abs(glyph.center().y() - c.slot.height() / 2), 1) << c.name;
        // The corners stay clear: some trays show their background through them.
        EXPECT_EQ(icon.pixelColor(0, 0).alpha(), 0);

        // The digits: what lies inside the ring, away from its stroke, at least 36% of the slot
        // (8 px, the height of ordinary interface text, in the common 22 px slot, where the
        // squeezed text was 3 to 4).
        const int inner = side * 55 / 100;
        const QRect middle((c.slot.width() - inner) / 2, (c.slot.height() - inner) / 2, inner, inner);
        const QRect digits = inkBox(icon.copy(middle), panel);
        ASSERT_FALSE(digits.isEmpty()) << c.name;
        EXPECT_GE(digits.height() * 100, side * 36) << c.name << " digits " << digits.height() << " px";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Slots, MenuBarIconTest,
    ::testing::Values(IconCase{"square22UnknownPanel", {22, 22}, false, std::nullopt},
                      IconCase{"tall22x38DarkPanel", {22, 38}, false, QColor(0xf4, 0xf4, 0xf4)},
                      IconCase{"square16LightPanel", {16, 16}, false, QColor(0x20, 0x20, 0x20)},
                      IconCase{"wide48x32UnknownPanel", {48, 32}, false, std::nullopt},
                      IconCase{"labelBeside24", {24, 24}, true, std::nullopt}),
    [](const auto &testCase) { return std::string(testCase.param.name); });

// Where the tray does not tell the panel's colour (StatusNotifierItem hosts: GNOME's AppIndicator
// extension, KDE's tray, waybar) one icon serves every panel: its whole glyph stands out, 3:1 or
// more as for any control's picture, on dark and light panels alike.
struct PanelShade {
    const char *name;
    QColor colour;
};
const PanelShade panelShades[] = {
    {"nearBlackGnomeBar", QColor(0x1d, 0x1d, 0x1d)}, {"darkGreyOverview", QColor(0x30, 0x30, 0x30)},
    {"breezeDark", QColor(0x2a, 0x2e, 0x32)},        {"midGrey", QColor(0x80, 0x80, 0x80)},
    {"breezeLight", QColor(0xef, 0xf0, 0xf1)},       {"light", QColor(0xf6, 0xf5, 0xf4)},
};

struct Face {
    const char *name;
    MenuBarLabel::Content content;
    bool labelBeside;
};

MenuBarLabel::Content symbolFace(const char *symbol)
{
    MenuBarLabel::Content c;
    c.symbol = QString::fromLatin1(symbol);
    return c;
}

std::vector<Face> faces()
{
    MenuBarLabel::Content ring;
    ring.ring = 0.4;
    MenuBarLabel::Content minutes = symbolFace("figure.stand");
    minutes.text = QStringLiteral("45m");
    minutes.minutes = 45;
    return {{"figure", symbolFace("figure.stand"), true},
            {"standing", symbolFace("figure.stand.line.dotted.figure.stand"), true},
            {"off", symbolFace("chair"), true},
            {"paused", symbolFace("pause.circle"), true},
            {"ring", ring, true},
            {"minutes", minutes, false}};
}

TEST(MenuBarIcon, StandsOutOnDarkAndLightPanelsWhenThePanelIsUnknown)
{
    const int sizes[] = {16, 22, 24, 32};
    constexpr int cell = 36;
    for (const Face &face : faces()) {
        QImage sheet(cell * int(std::size(sizes)), cell * int(std::size(panelShades)), QImage::Format_RGB32);
        QPainter paint(&sheet);
        for (int column = 0; column < int(std::size(sizes)); ++column) {
            const int size = sizes[column];
            const QImage icon = MenuBarIcon::render(face.content, TrayIconRequest{{size, size}, 1, face.labelBeside, {}});
            // The glyph in its own light ink, whatever outlines it.
            QRect ink;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x) {
                    const QColor c = icon.pixelColor(x, y);
                    if (c.alpha() >= 128 && c.lightness() >= 200)
                        ink |= QRect(x, y, 1, 1);
                }
            ASSERT_FALSE(ink.isEmpty()) << face.name << " at " << size << " px";
            for (int row = 0; row < int(std::size(panelShades)); ++row) {
                const PanelShade &panel = panelShades[row];
                QImage onPanel(icon.size(), QImage::Format_RGB32);
                onPanel.fill(panel.colour);
                QPainter(&onPanel).drawImage(0, 0, icon);
                QRect standsOut;
                for (int y = 0; y < size; ++y)
                    for (int x = 0; x < size; ++x)
                        if (contrast(onPanel.pixelColor(x, y), panel.colour) >= 3)
                            standsOut |= QRect(x, y, 1, 1);
                const std::string what = std::string(face.name) + " at " + std::to_string(size) + " px on " + panel.name;
                // The whole glyph stands out (its ink or its outline), and at a size that reads: not
                // a small figure on a backdrop that melts into the panel.
                EXPECT_GE(standsOut.width() * 10, ink.width() * 9) << what;
                EXPECT_GE(standsOut.height() * 10, ink.height() * 9) << what;
                EXPECT_GE(std::max(standsOut.width(), standsOut.height()) * 10, size * 6)
                    << what << ": " << standsOut.width() << " x " << standsOut.height() << " px";

                const QRect at(column * cell, row * cell, cell, cell);
                paint.fillRect(at, panel.colour);
                paint.drawImage(at.topLeft() + QPoint((cell - size) / 2, (cell - size) / 2), icon);
            }
        }
        paint.end();
        // To look at, enlarged: one row per panel, the face at 16, 22, 24 and 32 px.
        sheet.scaled(sheet.size() * 4).save(renderPath(QStringLiteral("tray-icon-") + face.name));
    }
}

TEST(MenuBarIcon, DrawsTheRingAndSymbolsInTheChosenInk)
{
    MenuBarLabel::Content ring;
    ring.ring = 0.5;
    MenuBarLabel::Content symbol;
    symbol.symbol = QStringLiteral("pause.circle");
    for (const auto &content : {ring, symbol}) {
        const QImage icon = MenuBarIcon::render(content, TrayIconRequest{{32, 32}, 2, false, QColor(Qt::red)});
        EXPECT_EQ(icon.size(), QSize(64, 64)) << "drawn for the screen's pixels";
        EXPECT_EQ(icon.devicePixelRatio(), 2);
        bool sawInk = false;
        for (int y = 0; y < icon.height(); ++y)
            for (int x = 0; x < icon.width(); ++x) {
                const QColor c = icon.pixelColor(x, y);
                if (c.alpha() > 0) {
                    sawInk = true;
                    ASSERT_EQ(c.green(), 0);
                    ASSERT_EQ(c.blue(), 0);
                }
            }
        EXPECT_TRUE(sawInk);
    }
    EXPECT_EQ(MenuBarIcon::minutesInRing(0), "<1");
    EXPECT_EQ(MenuBarIcon::minutesInRing(120), "120");
}

TEST(MenuBarItem, GivesTheTrayANewFaceOnlyWhenTheLabelChanges)
{
    InterfaceFixture f;
    tamble::ReminderSettings s;
    s.menuBarDisplay = Display::countdown;
    f.storeSettings(s);
    auto owned = std::make_unique<RecordingTrayItem>();
    RecordingTrayItem &tray = *owned;
    MenuBarItem item(f.model(), std::move(owned));
    ASSERT_EQ(tray.faces.size(), 1);
    EXPECT_EQ(tray.faces.last().toolTipTitle, QStringLiteral("Vorelo reminders on"));
    EXPECT_EQ(tray.faces.last().label, f.model().menuBarText().value()) << "the countdown as the label";
    EXPECT_EQ(tray.faces.last().toolTipText, tray.faces.last().label) << "the tooltip keeps the full text";
    const int start = item.renders();

    // The countdown shows whole minutes: most seconds change nothing on the icon.
    for (int i = 0; i < 10; ++i)
        f.tickAfter(1);
    const int afterSeconds = item.renders();
    EXPECT_LE(afterSeconds - start, 1);

    f.model().setEnabled(false);
    EXPECT_EQ(item.renders(), afterSeconds + 1);
    EXPECT_EQ(tray.faces.last().toolTipTitle, QStringLiteral("Vorelo reminders off"));
    EXPECT_TRUE(tray.faces.last().label.isEmpty());
    f.tickAfter(60);
    EXPECT_EQ(item.renders(), afterSeconds + 1);

    // A click on the item, wherever the host says it was, is a click on the menu-bar item.
    int clicks = 0;
    QObject::connect(&item, &MenuBarItem::clicked, [&] { ++clicks; });
    tray.click(QRect(500, 0, 16, 16));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(item.anchor(), QRect(500, 0, 16, 16));
}

} // namespace
} // namespace vorelo::testing
