/*
 * Checks chooseBackends against a table of hand-built sessions, each named and paired with the
 * backends it should get.
 */
#include "platform/desktop/DesktopSession.hpp"

#include <gtest/gtest.h>

using namespace vorelo;

namespace {

struct Case {
    const char *name;
    DesktopSession session;
    Backends expected;
};

// The arguments follow DesktopSession's field order, since the struct is built by aggregate
// initialisation.
DesktopSession session(QString type, QString wayland, QString x11, QString desktop, QString qt,
                       QSet<QString> bus = {}, QSet<QByteArray> globals = {})
{
    return DesktopSession{type, wayland, x11, desktop, qt, bus, globals};
}

const QSet<QString> gnomeBus = {"org.gnome.Mutter.IdleMonitor", "org.gnome.Mutter.DisplayConfig",
                                "org.gnome.SessionManager"};
// Both idle protocols are offered here, which shows that ext_idle_notifier_v1 is preferred over
// KDE's.
const QSet<QByteArray> kwinGlobals = {"wl_seat", "ext_idle_notifier_v1", "org_kde_kwin_idle",
                                      "org_kde_kwin_dpms_manager"};
// sway offers KDE's idle protocol and foreign toplevels but no DPMS global, so screens fall back
// to the logind idle hint.
const QSet<QByteArray> swayGlobals = {"wl_seat", "org_kde_kwin_idle", "zwlr_foreign_toplevel_manager_v1"};

using I = IdleSource;
using S = ScreenPowerSource;
using F = FullScreenSource;
using K = StackingSource;

// Worked case "GNOME on Wayland, Qt through XWayland": the socket wayland-0 makes the session
// Wayland, so DISPLAY ":0" is ignored and the bus names pick Mutter for idle and screens and the
// GNOME inhibitors for full screen; only stacking follows Qt's xcb platform to x11Hints, and
// overlaysAskFullScreen stays false. In "a Wayland session type without a socket", the single bus
// name gives mutterIdleMonitor while screens drop to logind and full screen to none.
const Case cases[] = {
    {"X11 session", session("x11", "", ":0", "XFCE", "xcb"),
     {I::x11ScreenSaver, S::dpms, F::x11WindowList, K::x11Hints, false}},
    {"GNOME on X11 keeps the X11 sources", session("x11", "", ":0", "GNOME", "xcb", gnomeBus),
     {I::x11ScreenSaver, S::dpms, F::x11WindowList, K::x11Hints, false}},
    {"GNOME on Wayland, Qt native", session("wayland", "wayland-0", ":0", "GNOME", "wayland", gnomeBus),
     {I::mutterIdleMonitor, S::mutterPowerSave, F::gnomeInhibitors, K::none, true}},
    {"GNOME on Wayland, Qt through XWayland", session("wayland", "wayland-0", ":0", "GNOME", "xcb", gnomeBus),
     {I::mutterIdleMonitor, S::mutterPowerSave, F::gnomeInhibitors, K::x11Hints, false}},
    {"KDE Plasma on Wayland", session("wayland", "wayland-0", ":1", "KDE", "wayland", {"org.kde.KWin"}, kwinGlobals),
     {I::extIdleNotify, S::kwinDpms, F::kwinScript, K::kwinScript, true}},
    {"older KWin with only KDE's idle protocol",
     session("wayland", "wayland-0", "", "KDE", "wayland", {"org.kde.KWin"}, {"wl_seat", "org_kde_kwin_idle"}),
     {I::kdeIdle, S::logindIdleHint, F::kwinScript, K::kwinScript, true}},
    {"sway", session("wayland", "wayland-1", "", "sway", "wayland", {}, swayGlobals),
     {I::kdeIdle, S::logindIdleHint, F::wlrForeignToplevel, K::none, true}},
    {"sway with Qt through XWayland", session("wayland", "wayland-1", ":0", "sway", "xcb", {}, swayGlobals),
     {I::kdeIdle, S::logindIdleHint, F::wlrForeignToplevel, K::x11Hints, false}},
    {"WAYLAND_DISPLAY alone marks a Wayland session", session("", "wayland-0", ":0", "", "xcb"),
     {I::none, S::logindIdleHint, F::none, K::x11Hints, false}},
    {"a Wayland session type without a socket never falls back to XWayland",
     session("wayland", "", ":0", "GNOME", "xcb", {"org.gnome.Mutter.IdleMonitor"}),
     {I::mutterIdleMonitor, S::logindIdleHint, F::none, K::x11Hints, false}},
    {"no display at all", session("tty", "", "", "", "offscreen"),
     {I::none, S::logindIdleHint, F::none, K::none, false}},
};

TEST(DesktopSession, ChoosesTheBackendsTheSessionOffers)
{
    // Each field is compared on its own with the case's name attached, so a failure says which
    // concern went wrong in which session.
    for (const Case &c : cases) {
        const Backends got = chooseBackends(c.session);
        EXPECT_EQ(got.idle, c.expected.idle) << c.name;
        EXPECT_EQ(got.screens, c.expected.screens) << c.name;
        EXPECT_EQ(got.fullScreen, c.expected.fullScreen) << c.name;
        EXPECT_EQ(got.stacking, c.expected.stacking) << c.name;
        EXPECT_EQ(got.overlaysAskFullScreen, c.expected.overlaysAskFullScreen) << c.name;
    }
}

} // namespace
