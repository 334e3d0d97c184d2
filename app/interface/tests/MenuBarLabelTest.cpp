#include "app/interface/MenuBarIcon.hpp"
#include "app/interface/MenuBarItem.hpp"
#include "app/interface/MenuBarLabel.hpp"
#include "app/interface/tests/InterfaceFixture.hpp"

#include "platform/tray/sni/StatusNotifierItem.hpp"
#include "platform/tray/test/RecordingTrayItem.hpp"
#include "platform/tray/xembed/PanelColors.hpp"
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

// One icon for every panel: where the tray does not tell the panel's colour (StatusNotifierItem
// hosts: GNOME's AppIndicator extension, KDE's tray, waybar) and where an XEmbed tray does. Black,
// GNOME's bar, a dark grey, waybar's blue, a light waybar, xfce4-panel's light style and white.
const QColor panelColours[] = {QColor(0x00, 0x00, 0x00), QColor(0x1d, 0x1d, 0x1d), QColor(0x35, 0x35, 0x35),
                               QColor(0x29, 0x80, 0xb9), QColor(0xf0, 0xf0, 0xf0), QColor(0xf6, 0xf5, 0xf4),
                               QColor(0xff, 0xff, 0xff)};
const int iconSizes[] = {16, 22, 24, 32, 48};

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

MenuBarLabel::Content minutesFace(qint64 minutes)
{
    MenuBarLabel::Content c = symbolFace("figure.stand");
    c.text = minutes > 0 ? QStringLiteral("%1m").arg(minutes) : QStringLiteral("<1m");
    c.minutes = minutes;
    return c;
}

std::vector<Face> faces()
{
    MenuBarLabel::Content ring;
    ring.ring = 0.4;
    return {{"figure", symbolFace("figure.stand"), true},
            {"standing", symbolFace("figure.stand.line.dotted.figure.stand"), true},
            {"off", symbolFace("chair"), true},
            {"paused", symbolFace("pause.circle"), true},
            {"ring", ring, true},
            {"minutes", minutesFace(45), false},
            {"underAMinute", minutesFace(0), false}};
}

// How much of each pixel the glyph covers: its ink on the plate where the panel is unknown, the
// panel's icon colour otherwise. Outlines and plates cover nothing.
std::vector<double> coverageOf(const QImage &icon, const std::optional<QColor> &foreground)
{
    const QColor ink = MenuBarIcon::ink(foreground), plate = MenuBarIcon::backdrop();
    std::vector<double> coverage(size_t(icon.width() * icon.height()));
    for (int y = 0; y < icon.height(); ++y)
        for (int x = 0; x < icon.width(); ++x) {
            const QColor c = icon.pixelColor(x, y);
            double covered = c.alphaF();
            if (!foreground)
                covered *= std::clamp(double(c.lightness() - plate.lightness()) / (ink.lightness() - plate.lightness()), 0.0, 1.0);
            coverage[size_t(y * icon.width() + x)] = covered;
        }
    return coverage;
}

// The glyph's fill: the pixels it covers at least half. A faint track is not fill.
std::vector<bool> fillOf(const QImage &icon, const std::optional<QColor> &foreground)
{
    const auto coverage = coverageOf(icon, foreground);
    std::vector<bool> fill(coverage.size());
    for (size_t i = 0; i < coverage.size(); ++i)
        fill[i] = coverage[i] >= 0.5;
    return fill;
}

// What lies right around the fill (two pixels out, past the edge that blends the two, and not the
// glyph's own faint parts) must stand 3:1 from the fill's ink; and where it is the icon's own
// backdrop that melts into the panel, the ink must stand 3:1 from the panel too. Returns what
// breaks that, empty when nothing does.
std::string aroundTheFill(const QImage &icon, const std::optional<QColor> &foreground, const QColor &panel)
{
    const auto coverage = coverageOf(icon, foreground);
    const auto fill = fillOf(icon, foreground);
    const QColor ink = MenuBarIcon::ink(foreground);
    QImage onPanel(icon.size(), QImage::Format_RGB32);
    onPanel.fill(panel);
    QPainter(&onPanel).drawImage(0, 0, icon);
    const int w = icon.width(), h = icon.height();
    const auto filled = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && fill[size_t(y * w + x)]; };
    const auto nearFill = [&](int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (filled(x + dx, y + dy))
                    return true;
        return false;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!filled(x, y))
                continue;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const int sx = x + dx, sy = y + dy;
                    if (std::max(std::abs(dx), std::abs(dy)) != 2 || nearFill(sx, sy)
                        || (sx >= 0 && sy >= 0 && sx < w && sy < h && coverage[size_t(sy * w + sx)] > 0.1))
                        continue;
                    const QColor around = sx >= 0 && sy >= 0 && sx < w && sy < h ? onPanel.pixelColor(sx, sy) : panel;
                    const double inkOnAround = contrast(ink, around);
                    const bool backdropStandsOut = contrast(around, panel) >= 3 || contrast(ink, panel) >= 3;
                    if (inkOnAround < 3 || !backdropStandsOut)
                        return "at " + std::to_string(x) + "," + std::to_string(y) + " the fill is "
                               + std::to_string(inkOnAround).substr(0, 4) + ":1 against " + around.name().toStdString()
                               + (backdropStandsOut ? "" : ", which melts into the panel while the fill does too");
                }
        }
    return {};
}

QRect boxOf(const std::vector<bool> &fill, int width)
{
    QRect box;
    for (size_t i = 0; i < fill.size(); ++i)
        if (fill[i])
            box |= QRect(int(i) % width, int(i) / width, 1, 1);
    return box;
}

class MenuBarIconPanels : public ::testing::TestWithParam<Face> {};

// Every face, at every size, on every panel, with the panel's colour unknown (one icon for all) and
// known (an icon for it): its fill stands out from what lies around it, at a size that reads.
TEST_P(MenuBarIconPanels, TheFillStandsOutOnEveryPanel)
{
    const Face &face = GetParam();
    constexpr int cell = 56;
    QImage sheet(cell * int(std::size(iconSizes)) * 2, cell * int(std::size(panelColours)), QImage::Format_RGB32);
    QPainter paint(&sheet);
    for (int row = 0; row < int(std::size(panelColours)); ++row) {
        const QColor &panel = panelColours[row];
        for (int known = 0; known < 2; ++known) {
            const std::optional<QColor> foreground =
                known ? std::optional<QColor>(PanelColors::foregroundOn(panel)) : std::nullopt;
            for (int column = 0; column < int(std::size(iconSizes)); ++column) {
                const int size = iconSizes[column];
                const std::string what = std::string(face.name) + " at " + std::to_string(size) + " px on "
                                         + panel.name().toStdString() + (known ? ", the panel known" : ", the panel unknown");
                const QImage icon = MenuBarIcon::render(face.content, TrayIconRequest{{size, size}, 1, face.labelBeside, foreground});
                const auto fill = fillOf(icon, foreground);
                const QRect box = boxOf(fill, icon.width());
                ASSERT_FALSE(box.isEmpty()) << what << ": no fill";
                // Not a small figure on a backdrop: the fill spans most of the icon.
                EXPECT_GE(std::max(box.width(), box.height()) * 10, size * 6)
                    << what << ": " << box.width() << " x " << box.height() << " px";
                const std::string fault = aroundTheFill(icon, foreground, panel);
                EXPECT_EQ(fault, "") << what;

                const QRect at((known * int(std::size(iconSizes)) + column) * cell, row * cell, cell, cell);
                paint.fillRect(at, panel);
                paint.drawImage(at.topLeft() + QPoint((cell - size) / 2, (cell - size) / 2), icon);
            }
        }
    }
    paint.end();
    // To look at, enlarged: one row per panel; the sizes with the panel unknown, then known.
    sheet.scaled(sheet.size() * 3).save(renderPath(QStringLiteral("tray-icon-") + face.name));
}

INSTANTIATE_TEST_SUITE_P(Faces, MenuBarIconPanels, ::testing::ValuesIn(faces()),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

// Where the icon carries the minutes, a ring closes round them at every size a tray shows it in,
// except the smallest: the fill parts the middle from the edge.
TEST(MenuBarIcon, TheMinutesSitInsideARing)
{
    for (const bool known : {false, true}) {
        const std::optional<QColor> foreground = known ? std::optional<QColor>(QColor(0xf4, 0xf4, 0xf4)) : std::nullopt;
        std::vector<int> sizes(std::begin(StatusNotifierItem::iconSizes), std::end(StatusNotifierItem::iconSizes));
        sizes.insert(sizes.end(), {20, 22, 26, 40});
        for (const int size : sizes) {
            for (const qint64 minutes : {45, 0, 120}) {
                const QImage icon = MenuBarIcon::render(minutesFace(minutes), TrayIconRequest{{size, size}, 1, false, foreground});
                const auto fill = fillOf(icon, foreground);
                // Flood the pixels that are not fill from the icon's edge, four ways.
                std::vector<bool> reached(fill.size());
                std::vector<QPoint> todo;
                for (int i = 0; i < size; ++i)
                    todo.insert(todo.end(), {QPoint(i, 0), QPoint(i, size - 1), QPoint(0, i), QPoint(size - 1, i)});
                while (!todo.empty()) {
                    const QPoint q = todo.back();
                    todo.pop_back();
                    const auto at = size_t(q.y() * size + q.x());
                    if (q.x() < 0 || q.y() < 0 || q.x() >= size || q.y() >= size || reached[at] || fill[at])
                        continue;
                    reached[at] = true;
                    todo.insert(todo.end(), {q + QPoint(1, 0), q - QPoint(1, 0), q + QPoint(0, 1), q - QPoint(0, 1)});
                }
                int middleReached = 0;
                for (int y = size / 4; y < size - size / 4; ++y)
                    for (int x = size / 4; x < size - size / 4; ++x)
                        middleReached += reached[size_t(y * size + x)] ? 1 : 0;
                const bool ring = middleReached == 0;
                EXPECT_EQ(ring, size >= 20) << minutes << " minutes at " << size << " px, the panel "
                                            << (known ? "known" : "unknown");
            }
        }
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
