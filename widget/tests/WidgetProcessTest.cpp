// The real vorelo-widget on a virtual display with a private session bus and a temporary home.
#include "kit/WidgetSnapshot.hpp"
#include "platform/defaults/file/FileDefaults.hpp"
#include "platform/widgetcenter/dbus/DBusWidgetCenter.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/TempHome.hpp"
#include "tests/support/VirtualDisplay.hpp"

#include <QDBusConnection>
#include <functional>
#include <chrono>
#include <cstring>
#include <gtest/gtest.h>

namespace vorelo {
namespace {

using namespace std::chrono_literals;
using tamble::WidgetSnapshot;
using namespace vorelo::testing;

const QString group = QStringLiteral(VORELO_TEST_APP_GROUP);

// The next entry the widget shows, from its trace line.
std::optional<WidgetSnapshot> nextEntry(Subprocess &widget)
{
    const auto line = widget.readLine(15s);
    if (!line || line->rfind("entry ", 0) != 0)
        return std::nullopt;
    return WidgetSnapshot::fromJson(line->substr(6));
}

// Reads entries until one matches; the widget may show more than one timeline per change (the
// group folder appearing, then the file).
bool showsEventually(Subprocess &widget, const std::function<bool(const WidgetSnapshot &)> &match)
{
    const auto deadline = std::chrono::steady_clock::now() + 15s;
    while (std::chrono::steady_clock::now() < deadline)
        if (const auto entry = nextEntry(widget); entry && match(*entry))
            return true;
    return false;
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
        while (auto line = p.readLine(5s))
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

} // namespace
} // namespace vorelo
