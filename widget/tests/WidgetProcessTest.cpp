// The real vorelo-widget on a virtual display with a private session bus and a temporary home.
#include "kit/WidgetSnapshot.hpp"
#include "platform/defaults/file/FileDefaults.hpp"
#include "platform/widgetcenter/dbus/DBusWidgetCenter.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TempHome.hpp"
#include "tests/support/VirtualDisplay.hpp"
#include "tests/support/WaitFor.hpp"

#include <QDBusConnection>
#include <functional>
#include <chrono>
#include <cstring>
#include <QDir>
#include <QImage>
#include <QRect>
#include <gtest/gtest.h>
#include <xcb/xcb.h>

namespace vorelo {
namespace {

using namespace std::chrono_literals;
using tamble::WidgetSnapshot;
using namespace vorelo::testing;

const QString group = QStringLiteral(VORELO_TEST_APP_GROUP);

// How long to wait for another process's next word: long, for a machine busy with builds.
constexpr auto patience = 60s;

// The next entry the widget shows, from its trace line.
std::optional<WidgetSnapshot> nextEntry(Subprocess &widget)
{
    const auto line = widget.readLine(patience);
    if (!line || line->rfind("entry ", 0) != 0)
        return std::nullopt;
    return WidgetSnapshot::fromJson(line->substr(6));
}

// Reads entries until one matches; the widget may show more than one timeline per change (the
// group folder appearing, then the file).
bool showsEventually(Subprocess &widget, const std::function<bool(const WidgetSnapshot &)> &match)
{
    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (std::chrono::steady_clock::now() < deadline)
        if (const auto entry = nextEntry(widget); entry && match(*entry))
            return true;
    return false;
}

// The widget windows on the display (found by their window role), in screen coordinates.
QList<QRect> widgetWindows(const std::string &display)
{
    QList<QRect> found;
    xcb_connection_t *c = xcb_connect(display.c_str(), nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return found;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    auto *roleAtom = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, 14, "WM_WINDOW_ROLE"), nullptr);
    if (auto *tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr)) {
        const xcb_window_t *windows = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            auto *attributes = xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, windows[i]), nullptr);
            auto *role = xcb_get_property_reply(
                c, xcb_get_property(c, 0, windows[i], roleAtom->atom, XCB_ATOM_STRING, 0, 64), nullptr);
            auto *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, windows[i]), nullptr);
            if (attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE && role && geometry
                && std::string(static_cast<const char *>(xcb_get_property_value(role)),
                               xcb_get_property_value_length(role)) == "vorelo-today-widget")
                found << QRect(geometry->x, geometry->y, geometry->width, geometry->height);
            free(attributes);
            free(role);
            free(geometry);
        }
        free(tree);
    }
    free(roleAtom);
    xcb_disconnect(c);
    return found;
}

// Part of the display as it is now.
QImage grabScreen(const std::string &display, const QRect &area)
{
    QImage shot;
    xcb_connection_t *c = xcb_connect(display.c_str(), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    if (auto *image = xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(area.x()),
                                                         int16_t(area.y()), uint16_t(area.width()),
                                                         uint16_t(area.height()), ~0u),
                                          nullptr)) {
        shot = QImage(xcb_get_image_data(image), area.width(), area.height(), QImage::Format_RGB32).copy();
        free(image);
    }
    xcb_disconnect(c);
    return shot;
}

class WidgetProcessTest : public ::testing::Test {
public:
    void SetUp() override
    {
        if (!VirtualDisplay::available() || !haveProgram("dbus-daemon"))
            GTEST_SKIP() << "needs Xvfb and dbus-daemon";
        // libxkbcommon, which the program's X connection loads, trips ASan's strict string checks
        // with a read its own allocation covers; the program keeps every other check.
        std::string asan = qEnvironmentVariable("ASAN_OPTIONS").toStdString();
        for (auto at = asan.find("strict_string_checks=1"); at != std::string::npos;
             at = asan.find("strict_string_checks=1"))
            asan.replace(at, std::strlen("strict_string_checks=1"), "strict_string_checks=0");
        savedAsan = qgetenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", asan.c_str(), 1);
        display = std::make_unique<VirtualDisplay>(800, 600);
        bus = std::make_unique<PrivateBus>();
        bus->makeSessionBus();
    }
    void TearDown() override { qputenv("ASAN_OPTIONS", savedAsan); }
    std::unique_ptr<Subprocess> start(std::vector<std::string> args)
    {
        std::vector<std::string> argv{VORELO_WIDGET_PROGRAM, "-platform", "xcb", "-display", display->name()};
        argv.insert(argv.end(), args.begin(), args.end());
        return std::make_unique<Subprocess>(argv, std::vector<std::string>{"VORELO_WIDGET_TRACE=1"});
    }
    std::string xprop(const char *property)
    {
        Subprocess p({"xprop", "-display", display->name(), "-name", "Vorelo Today", property});
        std::string out;
        while (auto line = p.readLine(patience))
            out += *line + "\n";
        return out;
    }

    TempHome home;
    QByteArray savedAsan;
    std::unique_ptr<VirtualDisplay> display;
    std::unique_ptr<PrivateBus> bus;
};

TEST_F(WidgetProcessTest, ShowsEachSnapshotTheApplicationWrites)
{
    auto widget = start({"--family", "medium"});
    const auto first = nextEntry(*widget);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->status, WidgetSnapshot::Status::off) << "nothing written yet";

    // The application writes a snapshot into the group suite: the widget reloads by itself.
    WidgetSnapshot snap = WidgetSnapshot::sample();
    snap.updated = tamble::Date::fromUnix(double(std::time(nullptr)));
    snap.nextBreak = snap.updated + 900;
    snap.breaks = 3;
    auto suite = FileDefaults::group(group);
    suite->set(QStringLiteral("widget.snapshot.v1"), QByteArray::fromStdString(snap.toJson()));
    EXPECT_TRUE(showsEventually(*widget, [&](const WidgetSnapshot &shown) { return shown == snap; }));

    // And it reloads when the application says so on the session bus.
    auto app = QDBusConnection::connectToBus(QString::fromStdString(bus->address()), QStringLiteral("app"));
    ASSERT_TRUE(app.registerService(QStringLiteral(VORELO_TEST_APP_ID)));
    DBusWidgetCenter(app).reloadAllTimelines();
    EXPECT_EQ(nextEntry(*widget), snap);

    // A damaged suite shows reminders off and is left as it is.
    const std::filesystem::path file = FileDefaults::groupPath(group).toStdString();
    writeFile(file, "{\"widget.snapshot.v1\": ");
    EXPECT_TRUE(showsEventually(*widget, [](const WidgetSnapshot &shown) {
        return shown.status == WidgetSnapshot::Status::off;
    }));
    EXPECT_EQ(readFile(file), "{\"widget.snapshot.v1\": ");

    // A desktop widget: below other windows, on every desktop, out of the taskbar and pager.
    const std::string state = xprop("_NET_WM_STATE");
    for (const char *atom : {"_NET_WM_STATE_BELOW", "_NET_WM_STATE_STICKY", "_NET_WM_STATE_SKIP_TASKBAR",
                             "_NET_WM_STATE_SKIP_PAGER"})
        EXPECT_NE(state.find(atom), std::string::npos) << state;
    EXPECT_NE(xprop("_NET_WM_DESKTOP").find("4294967295"), std::string::npos);

    QDBusConnection::disconnectFromBus(QStringLiteral("app"));
}

TEST_F(WidgetProcessTest, PreviewShowsTheSampleNotTheUsersData)
{
    WidgetSnapshot snap = WidgetSnapshot::sample();
    snap.breaks = 1;
    FileDefaults::group(group)->set(QStringLiteral("widget.snapshot.v1"), QByteArray::fromStdString(snap.toJson()));
    auto widget = start({"--preview"});
    const auto shown = nextEntry(*widget);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->breaks, 5);
    EXPECT_EQ(shown->goal, 8);
    EXPECT_EQ(*shown->nextBreak - shown->updated, 1380);
}

TEST_F(WidgetProcessTest, RefusesAnUnknownFamily)
{
    auto widget = start({"--family", "large"});
    EXPECT_FALSE(widget->readLine(5s));
    EXPECT_EQ(WEXITSTATUS(widget->stop()), 2);
}

// A small and a medium widget, one started after the other or both at once (as at login), stand
// side by side in the top-right corner instead of one over the other.
TEST_F(WidgetProcessTest, TwoWidgetsStandSideBySide)
{
    for (const bool together : {false, true}) {
        auto small = start({"--family", "small"});
        if (!together) {
            ASSERT_TRUE(waitFor([&] { return widgetWindows(display->name()).size() == 1; }));
        }
        auto medium = start({"--family", "medium"});
        QList<QRect> windows;
        ASSERT_TRUE(waitFor([&] { return (windows = widgetWindows(display->name())).size() == 2; })) << together;
        std::sort(windows.begin(), windows.end(), [](const QRect &a, const QRect &b) { return a.x() < b.x(); });
        const QRect left = windows[0], right = windows[1];
        EXPECT_FALSE(left.intersects(right)) << together;
        EXPECT_EQ(left.top(), right.top()) << "one row";
        EXPECT_EQ(right.right(), 800 - 1 - 24) << "the first keeps the corner";
        EXPECT_EQ(right.left() - left.right() - 1, 16) << "side by side";
        if (!together) {
            // Kept to look at, once both have drawn over the black of the empty screen.
            const QRect area = (left | right).adjusted(-24, -24, 24, 24);
            QImage shot;
            waitFor([&] {
                shot = grabScreen(display->name(), area);
                return shot.pixelColor(left.center() - area.topLeft()) != Qt::black
                       && shot.pixelColor(right.center() - area.topLeft()) != Qt::black;
            });
            const QString folder = qEnvironmentVariable("VORELO_BUILD_DIR", QDir::tempPath()) + "/widget-previews";
            QDir().mkpath(folder);
            shot.save(folder + "/side-by-side.png");
        }
        medium->stop();
        small->stop();
        ASSERT_TRUE(waitFor([&] { return widgetWindows(display->name()).isEmpty(); }));
    }
}

} // namespace
} // namespace vorelo
