// The XEmbed tray item in a real tray (trayer) on a virtual X display.
#include "tests/support/Subprocess.hpp"
#include "tests/support/VirtualDisplay.hpp"

#include <QColor>
#include <QDir>
#include <QImage>
#include <QRect>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <optional>
#include <thread>
#include <xcb/xcb.h>

namespace vorelo::testing {
namespace {

using namespace std::chrono_literals;

struct Connection {
    explicit Connection(const std::string &display) : c(xcb_connect(display.c_str(), nullptr))
    {
        screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    }
    ~Connection() { xcb_disconnect(c); }
    xcb_atom_t atom(const char *name) const
    {
        auto *reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr);
        const xcb_atom_t a = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
        std::free(reply);
        return a;
    }
    // A 32-bit client message about `window`, sent to `to`.
    void send(xcb_window_t to, uint32_t mask, xcb_window_t window, const char *type, std::array<uint32_t, 5> data) const
    {
        xcb_client_message_event_t message{};
        message.response_type = XCB_CLIENT_MESSAGE;
        message.format = 32;
        message.window = window;
        message.type = atom(type);
        std::copy(data.begin(), data.end(), message.data.data32);
        xcb_send_event(c, 0, to, mask, reinterpret_cast<const char *>(&message));
    }
    xcb_window_t trayOwner() const
    {
        auto *reply = xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom("_NET_SYSTEM_TRAY_S0")), nullptr);
        const xcb_window_t owner = reply ? reply->owner : xcb_window_t(XCB_WINDOW_NONE);
        std::free(reply);
        return owner;
    }
    QImage screenshot(const QRect &area) const
    {
        auto *image = xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, screen->root, int16_t(area.x()),
                                                           int16_t(area.y()), uint16_t(area.width()),
                                                           uint16_t(area.height()), ~0u),
                                          nullptr);
        if (!image)
            return {};
        const QImage shot = QImage(xcb_get_image_data(image), area.width(), area.height(), QImage::Format_RGB32).copy();
        std::free(image);
        return shot;
    }
    xcb_connection_t *c;
    xcb_screen_t *screen;
};

struct Probed {
    QSize slot;
    QPoint at;
    QString foreground;
};

std::optional<Probed> parse(const std::string &line)
{
    static const QRegularExpression pattern(QStringLiteral("^slot (\\d+)x(\\d+) at (-?\\d+),(-?\\d+) fg (\\S+)$"));
    const auto m = pattern.match(QString::fromStdString(line));
    if (!m.hasMatch())
        return std::nullopt;
    return Probed{QSize(m.captured(1).toInt(), m.captured(2).toInt()), QPoint(m.captured(3).toInt(), m.captured(4).toInt()),
                  m.captured(5)};
}

bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) <= 12;
}

struct PanelCase {
    const char *name;
    int height;             // trayer's panel height
    const char *tint;       // the panel's colour
    const char *trayColors; // the foreground the tray announces, if any
    const char *foreground; // what the item should draw in
};

class XEmbedTrayItemTest : public ::testing::TestWithParam<PanelCase> {};

TEST_P(XEmbedTrayItemTest, DrawsForItsSlotInAColourForThePanel)
{
    const PanelCase &c = GetParam();
    if (!VirtualDisplay::available() || !haveProgram("trayer"))
        GTEST_SKIP() << "needs Xvfb and trayer";
    VirtualDisplay display(640, 480);
    Connection x(display.name());
    // A solid panel: trayer tints its background fully with the colour.
    Subprocess tray({"trayer", "--edge", "top", "--align", "right", "--widthtype", "request", "--height",
                     std::to_string(c.height), "--transparent", "true", "--alpha", "0", "--tint", c.tint},
                    {"DISPLAY=" + display.name()});
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (x.trayOwner() == XCB_WINDOW_NONE && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(20ms); // an X selection has no event for a client that is not watching yet
    const xcb_window_t owner = x.trayOwner();
    ASSERT_NE(owner, xcb_window_t(XCB_WINDOW_NONE)) << "trayer did not take the tray";
    if (c.trayColors) {
        const QColor fg(QString::fromLatin1(c.trayColors));
        const uint32_t colours[12] = {uint32_t(fg.red() * 257), uint32_t(fg.green() * 257), uint32_t(fg.blue() * 257)};
        xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, owner, x.atom("_NET_SYSTEM_TRAY_COLORS"), XCB_ATOM_CARDINAL,
                            32, 12, colours);
        xcb_flush(x.c);
    }

    Subprocess probe({VORELO_TRAY_PROBE, "-platform", "xcb", "-display", display.name()});
    std::optional<Probed> shown;
    // The tray makes the slot as tall as its panel (less a border), perhaps only after the item
    // has shown in a first one; the icon is drawn for it, in a colour for the panel.
    while (auto line = probe.readLine()) {
        shown = parse(*line);
        if (shown && shown->foreground != QLatin1String("none") && shown->slot.height() == c.height - 2)
            break;
    }
    ASSERT_TRUE(shown) << "the item never showed in the tray";
    EXPECT_EQ(shown->foreground, QString::fromLatin1(c.foreground));
    EXPECT_EQ(shown->slot.height(), c.height - 2);

    // The square drawn for the slot's short side shows at its own size, not scaled into the slot,
    // once the repaint in the chosen colour has reached the screen.
    const QRect slot(shown->at, shown->slot);
    const int side = std::min(slot.width(), slot.height()) - 4;
    const auto inked = [&](const QImage &shot) {
        int count = 0;
        for (int col = 0; col < shot.width(); ++col)
            count += near(shot.pixelColor(col, slot.height() / 2), QColor(QString::fromLatin1(c.foreground))) ? 1 : 0;
        return count;
    };
    QImage shot = x.screenshot(slot);
    for (const auto until = std::chrono::steady_clock::now() + 10s;
         inked(shot) != side && std::chrono::steady_clock::now() < until; shot = x.screenshot(slot))
        std::this_thread::sleep_for(20ms); // polling the screen: X tells no one when another client paints
    ASSERT_FALSE(shot.isNull());
    const QString folder = qEnvironmentVariable("VORELO_BUILD_DIR", QDir::tempPath()) + "/tray-previews";
    QDir().mkpath(folder);
    shot.scaled(shot.size() * 8).save(folder + "/xembed-" + c.name + ".png");
    EXPECT_EQ(inked(shot), side);
    EXPECT_TRUE(near(shot.pixelColor(0, 0), QColor(QString::fromLatin1(c.tint).replace("0x", "#"))))
        << "the panel shows in the corner: " << shot.pixelColor(0, 0).name().toStdString();

    // New faces (the countdown moving on) keep the slot and the tray: the colours are not looked up again.
    ::kill(probe.pid(), SIGUSR1);
    std::optional<std::pair<int, int>> lookups;
    while (auto line = probe.readLine(15s)) {
        int before = 0, after = 0;
        if (std::sscanf(line->c_str(), "lookups %d %d", &before, &after) == 2) {
            lookups = {before, after};
            break;
        }
    }
    ASSERT_TRUE(lookups) << "the probe never changed its face";
    EXPECT_EQ(lookups->second, lookups->first);
}

// A tray of the test's own that shows the icon before it takes it in, the way a busy tray that is
// slow to lay out its panel ends up doing: the icon is painted (and its colours looked up) while
// it still stands alone on the root, and then docked in a slot of the size it already has, which
// Qt does not paint again.
class SlowTray {
public:
    SlowTray(Connection &x, const QColor &panel) : x_(x)
    {
        const xcb_window_t root = x.screen->root;
        owner_ = xcb_generate_id(x.c);
        xcb_create_window(x.c, XCB_COPY_FROM_PARENT, owner_, root, -1, -1, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                          XCB_COPY_FROM_PARENT, 0, nullptr);
        const xcb_atom_t selection = x.atom("_NET_SYSTEM_TRAY_S0");
        xcb_set_selection_owner(x.c, owner_, selection, XCB_CURRENT_TIME);
        x.send(root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, root, "MANAGER", {XCB_CURRENT_TIME, selection, owner_, 0, 0});
        // A solid panel across the top of the screen (the root visual is 24-bit true colour).
        panel_ = xcb_generate_id(x.c);
        const uint32_t values[] = {uint32_t(panel.rgb() & 0xffffff), 1};
        xcb_create_window(x.c, XCB_COPY_FROM_PARENT, panel_, root, 0, 0, 300, 24, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          x.screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(x.c, panel_);
        xcb_flush(x.c);
    }

    // The window that asks to be docked, once it has asked.
    xcb_window_t dockRequest(std::chrono::seconds patience)
    {
        const xcb_atom_t opcode = x_.atom("_NET_SYSTEM_TRAY_OPCODE");
        for (const auto until = std::chrono::steady_clock::now() + patience; std::chrono::steady_clock::now() < until;) {
            xcb_generic_event_t *event = xcb_poll_for_event(x_.c);
            if (!event) {
                std::this_thread::sleep_for(20ms); // xcb has no wait with a time-out
                continue;
            }
            xcb_window_t icon = XCB_WINDOW_NONE;
            const auto *message = reinterpret_cast<const xcb_client_message_event_t *>(event);
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE && message->type == opcode
                && message->data.data32[1] == 0 /* SYSTEM_TRAY_REQUEST_DOCK */)
                icon = message->data.data32[2];
            std::free(event);
            if (icon != XCB_WINDOW_NONE)
                return icon;
        }
        return XCB_WINDOW_NONE;
    }

    // Tells the icon it is embedded, so that Qt maps it where it stands.
    void show(xcb_window_t icon)
    {
        constexpr uint32_t embeddedNotify = 0;
        x_.send(icon, XCB_EVENT_MASK_NO_EVENT, icon, "_XEMBED", {XCB_CURRENT_TIME, embeddedNotify, 0, panel_, 0});
        xcb_flush(x_.c);
    }

    void dock(xcb_window_t icon)
    {
        xcb_reparent_window(x_.c, icon, panel_, 1, 1);
        xcb_map_window(x_.c, icon);
        xcb_flush(x_.c);
    }

private:
    Connection &x_;
    xcb_window_t owner_ = XCB_WINDOW_NONE;
    xcb_window_t panel_ = XCB_WINDOW_NONE;
};

TEST(XEmbedTrayItemTest, LearnsThePanelsColourWhenTheTrayTakesTheIconInLate)
{
    if (!VirtualDisplay::available())
        GTEST_SKIP() << "needs Xvfb";
    VirtualDisplay display(640, 480);
    Connection x(display.name());
    SlowTray tray(x, QColor(0x20, 0x20, 0x20));
    Subprocess probe({VORELO_TRAY_PROBE, "-platform", "xcb", "-display", display.name()});
    const xcb_window_t icon = tray.dockRequest(60s);
    ASSERT_NE(icon, xcb_window_t(XCB_WINDOW_NONE)) << "the item never asked to be docked";
    tray.show(icon);
    std::optional<Probed> shown;
    while (auto line = probe.readLine()) {
        if ((shown = parse(*line)))
            break;
    }
    ASSERT_TRUE(shown) << "the item was never painted";
    EXPECT_EQ(shown->foreground.toStdString(), "none") << "on the root there is no panel to read";

    tray.dock(icon);
    // The lookups that found nothing go on for a while; the one after docking finds the panel.
    while (auto line = probe.readLine(45s)) {
        shown = parse(*line);
        if (shown && shown->foreground != QLatin1String("none"))
            break;
    }
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->foreground.toStdString(), "#f4f4f4");
}

INSTANTIATE_TEST_SUITE_P(Panels, XEmbedTrayItemTest,
                         ::testing::Values(PanelCase{"dark", 24, "0x202020", nullptr, "#f4f4f4"},
                                           PanelCase{"light", 40, "0xe8e8e8", nullptr, "#202020"},
                                           PanelCase{"announced", 24, "0x303060", "#ffa000", "#ffa000"}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

} // namespace
} // namespace vorelo::testing
