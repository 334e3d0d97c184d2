// The eye-break panel through the real accessibility bus, as a screen reader meets it: at-spi2-core's
// bus launcher and registry on the desktop's session bus, read with libatspi.
// libatspi's GLib headers come before Qt's, whose keywords they would otherwise trip over.
#include <atspi/atspi.h>

#include "kit/IcuCalendar.hpp"
#include "kit/Stats.hpp"
#include "tests/e2e/Desktop.hpp"
#include "tests/support/WaitFor.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDateTime>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include <xcb/xcb.h>

namespace vorelo::testing {
namespace {

const QString appId = QStringLiteral("app.vorelo.Vorelo");
// The eye-break panel's title and its announcement, in English.
const std::string eyeBreakTitle = "Eye break";
const std::string eyeBreakAnnouncement = "Rest your eyes. Look at something about 20 feet (6\u00a0m) away until the timer ends.";

// Waits while both event loops run: Qt's, and GLib's default one, where libatspi hears events.
bool waitWithAtspi(const std::function<bool()> &done, int timeoutMs)
{
    return waitFor(
        [&] {
            while (g_main_context_iteration(nullptr, FALSE)) {
            }
            return done();
        },
        timeoutMs);
}

std::string owned(gchar *text)
{
    std::string out = text ? text : "";
    g_free(text);
    return out;
}

std::string nameOf(AtspiAccessible *element)
{
    return owned(atspi_accessible_get_name(element, nullptr));
}

AtspiRole roleOf(AtspiAccessible *element)
{
    return atspi_accessible_get_role(element, nullptr);
}

bool hasState(AtspiAccessible *element, AtspiStateType state)
{
    atspi_accessible_clear_cache(element);
    AtspiStateSet *states = atspi_accessible_get_state_set(element);
    const bool has = states && atspi_state_set_contains(states, state);
    if (states)
        g_object_unref(states);
    return has;
}

// The first element under root (root included) that matches, depth first; a new reference or null.
AtspiAccessible *find(AtspiAccessible *root, const std::function<bool(AtspiAccessible *)> &match, int depth = 0)
{
    if (!root || depth > 16)
        return nullptr;
    if (match(root))
        return static_cast<AtspiAccessible *>(g_object_ref(root));
    const gint count = atspi_accessible_get_child_count(root, nullptr);
    for (gint i = 0; i < count; ++i) {
        AtspiAccessible *child = atspi_accessible_get_child_at_index(root, i, nullptr);
        AtspiAccessible *found = find(child, match, depth + 1);
        if (child)
            g_object_unref(child);
        if (found)
            return found;
    }
    return nullptr;
}

// An element shown somewhere, as a screen reader hears of it.
struct Shown {
    AtspiRole role;
    std::string name;
};

void heard(AtspiEvent *event, void *data)
{
    if (!event->source || event->detail1 != 1)
        return;
    static_cast<std::vector<Shown> *>(data)->push_back({roleOf(event->source), nameOf(event->source)});
}

// The top-level X window with this title.
std::optional<xcb_window_t> windowTitled(xcb_connection_t *c, xcb_window_t root, const std::string &title)
{
    xcb_query_tree_reply_t *tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), nullptr);
    if (!tree)
        return std::nullopt;
    std::optional<xcb_window_t> found;
    const xcb_window_t *children = xcb_query_tree_children(tree);
    for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
        xcb_get_property_reply_t *name = xcb_get_property_reply(
            c, xcb_get_property(c, 0, children[i], XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256), nullptr);
        if (name && std::string(static_cast<const char *>(xcb_get_property_value(name)),
                                size_t(xcb_get_property_value_length(name))) == title)
            found = children[i];
        free(name);
    }
    free(tree);
    return found;
}

// ICCCM's input hint: whether the window manager may give the window the keyboard (on a click, from
// its window switcher). A window that leaves it out is given it too.
bool acceptsInput(xcb_connection_t *c, xcb_window_t window)
{
    xcb_get_property_reply_t *hints =
        xcb_get_property_reply(c, xcb_get_property(c, 0, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, 9), nullptr);
    bool accepts = true;
    if (hints && xcb_get_property_value_length(hints) >= 8) {
        const auto *fields = static_cast<const uint32_t *>(xcb_get_property_value(hints));
        constexpr uint32_t inputHint = 1;
        if (fields[0] & inputHint)
            accepts = fields[1] != 0;
    }
    free(hints);
    return accepts;
}

std::int64_t eyeBreaksSkippedToday(const Desktop &desktop)
{
    const auto data = desktop.storedData("stats.v1");
    if (!data)
        return 0;
    const auto stats = tamble::Stats::fromJson(data->toStdString());
    if (!stats)
        return -1;
    const auto calendar = tamble::IcuCalendar::current();
    return stats->day(tamble::Date::fromUnix(double(QDateTime::currentSecsSinceEpoch())), calendar).eyeSkipped;
}

class AccessibilityEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!VirtualDisplay::available() || !haveProgram("trayer") || !haveProgram("dbus-daemon") || !haveProgram("xdotool")
            || !std::filesystem::exists(busLauncher))
            GTEST_SKIP() << "needs Xvfb, trayer, dbus-daemon, xdotool and at-spi2-core";
        desktop = std::make_unique<Desktop>();
        // The accessibility bus of the desktop's session, switched on as a screen reader does.
        launcher = std::make_unique<Subprocess>(
            std::vector<std::string>{busLauncher, "--launch-immediately", "--a11y=1", "--screen-reader=1"},
            std::vector<std::string>{"GSETTINGS_BACKEND=memory"});
        ASSERT_TRUE(waitFor([] { return QDBusConnection::sessionBus().interface()->isServiceRegistered("org.a11y.Bus").value(); },
                            30'000))
            << "the accessibility bus did not start";
        ASSERT_EQ(atspi_init(), 0);
        listener = atspi_event_listener_new(heard, &shown, nullptr);
        GError *error = nullptr;
        ASSERT_TRUE(atspi_event_listener_register(listener, "object:state-changed:showing", &error))
            << (error ? error->message : "");
    }
    void TearDown() override
    {
        app.reset();
        if (listener) {
            atspi_event_listener_deregister(listener, "object:state-changed:showing", nullptr);
            g_object_unref(listener);
            atspi_exit();
        }
        launcher.reset();
        desktop.reset();
    }

    const std::string busLauncher = "/usr/libexec/at-spi-bus-launcher";
    std::unique_ptr<Desktop> desktop;
    std::unique_ptr<Subprocess> launcher;
    std::unique_ptr<Subprocess> app;
    AtspiEventListener *listener = nullptr;
    std::vector<Shown> shown;
};

TEST_F(AccessibilityEndToEnd, TheEyeBreakPanelIsAnnouncedAndItsSkipButtonCanBeFocusedAndPressed)
{
    desktop->storeDefaults({}, true);
    app = desktop->launch();
    ASSERT_TRUE(waitWithAtspi([] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(appId).value(); },
                              60'000))
        << "vorelo did not claim its name";

    Subprocess start({desktop->vorelo().string(), "--action", "start-eye-break"});
    ASSERT_TRUE(waitWithAtspi([&] { return !start.running(); }, 60'000)) << "the action did not return";
    ASSERT_EQ(start.stop(), 0);

    // Announced as it appears: a notification a screen reader speaks wherever the focus is.
    const auto announced = [&] {
        return std::any_of(shown.begin(), shown.end(), [](const Shown &s) {
            return s.role == ATSPI_ROLE_NOTIFICATION && s.name == eyeBreakAnnouncement;
        });
    };
    ASSERT_TRUE(waitWithAtspi(announced, 30'000)) << "no announcement among " << shown.size() << " shown elements";

    // The panel and its Skip button, as the accessibility tree holds them.
    AtspiAccessible *skip = nullptr;
    ASSERT_TRUE(waitWithAtspi(
        [&] {
            AtspiAccessible *desktopRoot = atspi_get_desktop(0);
            atspi_accessible_clear_cache(desktopRoot);
            AtspiAccessible *panel = find(desktopRoot, [](AtspiAccessible *e) {
                return roleOf(e) == ATSPI_ROLE_FRAME && nameOf(e) == eyeBreakTitle;
            });
            if (panel) {
                skip = find(panel, [](AtspiAccessible *e) {
                    return roleOf(e) == ATSPI_ROLE_PUSH_BUTTON && nameOf(e) == "Skip";
                });
                g_object_unref(panel);
            }
            g_object_unref(desktopRoot);
            return skip != nullptr;
        },
        30'000))
        << "no Skip button in an \"Eye break\" frame";

    // What a window manager does on a click or from its window switcher: give the panel the
    // keyboard, which it may take (it only does not take it by itself).
    xcb_connection_t *x = xcb_connect(desktop->display().c_str(), nullptr);
    ASSERT_FALSE(xcb_connection_has_error(x));
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(x)).data->root;
    const auto panelWindow = windowTitled(x, root, eyeBreakTitle);
    ASSERT_TRUE(panelWindow);
    EXPECT_TRUE(acceptsInput(x, *panelWindow)) << "the window manager may never give it the keyboard";
    xcb_set_input_focus(x, XCB_INPUT_FOCUS_POINTER_ROOT, *panelWindow, XCB_CURRENT_TIME);
    xcb_flush(x);

    // Focused through the accessibility bus, then pressed from the keyboard.
    EXPECT_TRUE(waitWithAtspi(
        [&] {
            atspi_component_grab_focus(ATSPI_COMPONENT(skip), nullptr);
            return hasState(skip, ATSPI_STATE_FOCUSED);
        },
        30'000))
        << "Skip never had the focus";
    g_object_unref(skip);
    Subprocess space({"xdotool", "key", "space"});
    ASSERT_TRUE(waitWithAtspi([&] { return !space.running(); }, 30'000));
    EXPECT_TRUE(waitWithAtspi([&] { return !windowTitled(x, root, eyeBreakTitle); }, 30'000)) << "the panel stayed";
    EXPECT_TRUE(waitWithAtspi([&] { return eyeBreaksSkippedToday(*desktop) == 1; }, 30'000)) << "no skipped eye break stored";
    xcb_disconnect(x);
}

} // namespace
} // namespace vorelo::testing
