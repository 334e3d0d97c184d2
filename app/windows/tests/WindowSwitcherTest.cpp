// The prompt and the eye-break panel under real X11 window managers: they appear without taking the
// keyboard from the window in use, stay above it on every desktop, and the window manager's Alt+Tab
// switcher reaches them, after which Space presses their button.
#include "app/windows/DesktopBreakWindows.hpp"
#include "app/windows/tests/ManualTimerSource.hpp"
#include "app/windows/tests/WindowTesting.hpp"
#include "app/windows/tests/X11WindowManagers.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/Subprocess.hpp"
#include "tests/support/Renders.hpp"
#include "tests/support/TempHome.hpp"
#include "tests/support/WaitFor.hpp"

#include <QCoreApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <functional>
#include <optional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace vorelo {
namespace {

using namespace vorelo::testing;

struct Panel {
    const char *name;
    // Shows the panel with one button whose press sets pressed; returns the panel.
    std::function<QWidget *(DesktopBreakWindows &, bool &pressed)> show;
};

const Panel panels[] = {
    {"eye break",
     [](DesktopBreakWindows &w, bool &pressed) {
         w.showEyeBreak(20, [&pressed](bool completed) { pressed = !completed; });
         return static_cast<QWidget *>(w.eyePanel());
     }},
    {"prompt",
     [](DesktopBreakWindows &w, bool &pressed) {
         w.showPrompt("Time to stand up", "m", {{"I stood up", [&pressed] { pressed = true; }}});
         return static_cast<QWidget *>(w.prompt());
     }},
};

xcb_window_t activeWindow()
{
    const auto active = x11Property(x11Root(), "_NET_ACTIVE_WINDOW", XCB_ATOM_WINDOW);
    return active.empty() ? xcb_window_t(XCB_WINDOW_NONE) : active.front();
}

// Keys typed through the X server, as the keyboard would.
void type(const std::string &keys)
{
    Subprocess xdotool({"xdotool", "key", keys});
    ASSERT_EQ(xdotool.stop(0), 0) << keys;
}

// Where the window is on the screen, as the X server has it (a window manager may have framed it).
QRect screenRect(xcb_window_t window)
{
    xcb_connection_t *c = x11Connection();
    auto *geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr);
    auto *origin = xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, x11Root(), 0, 0), nullptr);
    QRect rect;
    if (geometry && origin)
        rect = QRect(origin->dst_x, origin->dst_y, geometry->width, geometry->height);
    std::free(geometry);
    std::free(origin);
    return rect;
}

// The whole screen, for the visual review (renders/ in the build folder).
void saveScreen(const QString &name)
{
    EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(renderPath(name))) << name.toStdString();
}

// Keys that reached a window of this process, seen before the window handles them.
class KeyWatch final : public QObject {
public:
    explicit KeyWatch(QWindow *window) { window->installEventFilter(this); }
    int releases = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease)
            ++releases;
        return false;
    }
};

class WindowSwitcher : public ::testing::TestWithParam<WindowManager> {
protected:
    void SetUp() override
    {
        const WindowManager &wm = GetParam();
        if (!haveProgram(wm.command.front()) || !haveProgram("xdotool"))
            GTEST_SKIP() << wm.command.front() << " or xdotool is not installed";
        bus.makeSessionBus();
        ASSERT_TRUE(startWindowManager(wm, manager));
    }

    // Shows the window in use and gives it the keyboard; returns its X window.
    xcb_window_t startWork(QWidget &work)
    {
        work.setWindowTitle(QStringLiteral("Work"));
        work.resize(500, 400);
        work.show();
        const auto workId = xcb_window_t(work.winId());
        EXPECT_TRUE(waitFor([&] { return managed(workId); }));
        // As a click on it would (openbox gives new windows the keyboard only after a user's action).
        Subprocess({"xdotool", "windowactivate", std::to_string(workId)}).stop(0);
        EXPECT_TRUE(waitFor([&] { return activeWindow() == workId; })) << "the window in use has the keyboard";
        return workId;
    }

    QString shot(const char *what) const
    {
        return QStringLiteral("wm-%1-%2").arg(QString::fromLatin1(GetParam().name).toLower(), QLatin1String(what));
    }

    TempHome home;
    PrivateBus bus{{"/usr/share/dbus-1/services"}};
    std::unique_ptr<Subprocess> manager;
};

TEST_P(WindowSwitcher, ReachesTheQuietPanels)
{
    for (const Panel &kind : panels) {
        SCOPED_TRACE(kind.name);
        QWidget work;
        const xcb_window_t workId = startWork(work);

        ManualTimerSource timers;
        DesktopBreakWindows windows(&timers);
        bool pressed = false;
        QWidget *panel = kind.show(windows, pressed);
        ASSERT_NE(panel, nullptr);
        const auto panelId = xcb_window_t(panel->winId());
        ASSERT_TRUE(waitFor([&] { return managed(panelId); }));
        EXPECT_EQ(activeWindow(), workId) << "the panel took the keyboard as it appeared";
        EXPECT_TRUE(contains(x11Property(panelId, "_NET_WM_STATE", XCB_ATOM_ATOM), x11Atom("_NET_WM_STATE_ABOVE")));
        EXPECT_EQ(x11Property(panelId, "_NET_WM_DESKTOP", XCB_ATOM_CARDINAL), std::vector<uint32_t>{0xFFFFFFFF});

        // The user switches to it a while after it appeared.
        timers.advanceSeconds(2);
        type("alt+Tab");
        ASSERT_TRUE(waitFor([&] { return activeWindow() == panelId && panel->isActiveWindow(); }))
            << "Alt+Tab did not reach the panel";
        QCoreApplication::processEvents();
        saveScreen(shot(kind.name == std::string("prompt") ? "alt-tab-reminder" : "alt-tab-eye-break"));
        type("space");
        EXPECT_TRUE(waitFor([&] { return pressed; })) << "Space did not press the panel's button";
        windows.closeAll();
        flushDeletes();
    }
}

// The reminder panel and the eye break up together: apart on the screen, neither takes the keyboard,
// and once the user has switched to the eye break and skipped it, the keyboard goes back to the window
// in use and the keys that follow press nothing on the reminder panel.
TEST_P(WindowSwitcher, TwoPanelsStandApartAndKeysPressNothingUnasked)
{
    QWidget work;
    const xcb_window_t workId = startWork(work);
    KeyWatch workKeys(work.windowHandle());

    ManualTimerSource timers;
    DesktopBreakWindows windows(&timers);
    std::vector<std::string> events;
    windows.showPrompt("Time to stand up", "You've been sitting for 45 minutes.",
                       {{"1-min break", [&] { events.push_back("1-min break"); }},
                        {"I stood up", [&] { events.push_back("stood up"); }}});
    windows.showEyeBreak(20, [&](bool completed) { events.push_back(completed ? "eye done" : "eye skipped"); });
    QuietPanel *prompt = windows.prompt();
    const auto promptId = xcb_window_t(prompt->winId());
    const auto eyeId = xcb_window_t(windows.eyePanel()->winId());
    ASSERT_TRUE(waitFor([&] { return managed(promptId) && managed(eyeId); }));
    QRect promptRect, eyeRect;
    ASSERT_TRUE(waitFor([&] {
        QCoreApplication::processEvents();
        promptRect = screenRect(promptId);
        eyeRect = screenRect(eyeId);
        return promptRect.isValid() && eyeRect.isValid() && promptRect.top() > 0 && eyeRect.top() > 0;
    }));
    EXPECT_FALSE(promptRect.intersects(eyeRect))
        << "reminder at " << promptRect.x() << "," << promptRect.y() << " " << promptRect.width() << "x"
        << promptRect.height() << ", eye break at " << eyeRect.x() << "," << eyeRect.y() << " " << eyeRect.width()
        << "x" << eyeRect.height();
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(area.contains(promptRect) && area.contains(eyeRect));
    EXPECT_EQ(activeWindow(), workId) << "a panel took the keyboard as it appeared";
    saveScreen(shot("two-panels"));

    // The user switches to the eye break and skips it with Space.
    timers.advanceSeconds(5);
    Subprocess({"xdotool", "windowactivate", std::to_string(eyeId)}).stop(0);
    ASSERT_TRUE(waitFor([&] { return activeWindow() == eyeId && windows.eyePanel()->isActiveWindow(); }));
    type("space");
    ASSERT_TRUE(waitFor([&] { return !windows.hasEyePanel(); }));
    EXPECT_EQ(events, std::vector<std::string>{"eye skipped"});

    // The keyboard goes back to the window the user came from, not to the reminder panel.
    ASSERT_TRUE(waitFor([&] { return activeWindow() != eyeId && activeWindow() != XCB_WINDOW_NONE; }));
    EXPECT_TRUE(waitFor([&] { return activeWindow() == workId; }))
        << "the window manager gave the keyboard to "
        << (activeWindow() == promptId ? "the reminder panel" : "another window");
    KeyWatch promptKeys(prompt->windowHandle());
    const int workBefore = workKeys.releases;
    type("space");
    type("Return");
    ASSERT_TRUE(waitFor([&] { return promptKeys.releases + workKeys.releases - workBefore >= 2; }))
        << "the keys went nowhere";
    EXPECT_EQ(promptKeys.releases, 0) << "the user's typing went to the reminder panel";
    EXPECT_EQ(events, std::vector<std::string>{"eye skipped"}) << "the next keys pressed the reminder's button";
    saveScreen(shot("after-skip"));
}

INSTANTIATE_TEST_SUITE_P(X11, WindowSwitcher, ::testing::ValuesIn(windowManagers), windowManagerName);

} // namespace
} // namespace vorelo
