// The break screen on real Wayland compositors, started headless: one overlay per output at its size,
// and, where the compositor allows, kept above the other windows.
#include "platform/windows/kwin/KWinWindowSystem.hpp"
#include "platform/windows/wlroots/ForeignToplevelWindowSystem.hpp"
#include "tests/support/HeadlessCompositor.hpp"
#include "tests/support/WaitFor.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <algorithm>
#include <gtest/gtest.h>
#include <set>
#include <sstream>

using namespace vorelo;
using namespace vorelo::testing;
using Kind = HeadlessCompositor::Kind;

namespace {

// Holds one line the probe prints per overlay before "ready": a leading word, the screen name, the
// screen width and height, then the window width and height.
struct Overlay {
    std::string screen;
    QSize screenSize, windowSize;
};

// Parameterised by compositor kind; the instantiation below runs it under sway, KWin and Mutter.
class WaylandOverlays : public ::testing::TestWithParam<Kind> {};

TEST_P(WaylandOverlays, OneOverlayPerOutputAtItsSize)
{
    // KWin's virtual outputs share one size.
    const bool kwin = GetParam() == Kind::kwin;
    // Outside KWin the two outputs differ in size, so each overlay must match its own output
    // rather than a shared size.
    HeadlessCompositor compositor(GetParam(), kwin ? std::vector<HeadlessCompositor::Size>{{1280, 720}, {1280, 720}}
                                                   : std::vector<HeadlessCompositor::Size>{{1280, 720}, {1024, 768}});
    // The test is skipped, not failed, when the headless compositor cannot start; whyNot gives the
    // reason.
    if (!compositor.started())
        GTEST_SKIP() << compositor.whyNot();
    auto env = compositor.clientEnvironment();
    env.push_back("QT_QPA_PLATFORM=wayland");
    // The probe gets the compositor's client environment plus the Wayland platform, so it connects
    // to the headless compositor.
    Subprocess probe({VORELO_OVERLAY_PROBE}, env);

    std::vector<Overlay> overlays;
    // Reading stops at "ready" or when the probe's output ends; the count check below catches an
    // early end.
    while (auto line = probe.readLine()) {
        if (*line == "ready")
            break;
        std::istringstream in(*line);
        std::string word;
        Overlay o;
        int sw = 0, sh = 0, ww = 0, wh = 0;
        in >> word >> o.screen >> sw >> sh >> ww >> wh;
        o.screenSize = QSize(sw, sh);
        o.windowSize = QSize(ww, wh);
        overlays.push_back(o);
    }
    // This is an ASSERT, so the per-overlay checks never run on the wrong count; the compositor
    // log is attached.
    ASSERT_EQ(overlays.size(), 2u) << compositor.log();
    std::set<std::string> screens;
    for (const Overlay &o : overlays) {
        EXPECT_EQ(o.windowSize, o.screenSize) << o.screen;
        screens.insert(o.screen);
    }
    // Distinct screen names show that the two overlays are not on the same output.
    EXPECT_EQ(screens.size(), 2u) << "each output has its own overlay";

    // What the compositor itself says of them.
    if (GetParam() == Kind::sway) {
        ForeignToplevelWindowSystem windows("app.vorelo.Vorelo", probe.pid(), QByteArray::fromStdString(compositor.socket()));
        std::multiset<std::pair<int, int>> sizes;
        std::string seen;
        EXPECT_TRUE(waitFor([&] {
            sizes.clear();
            seen.clear();
            for (const WindowInfo &w : windows.onScreenWindows()) {
                // Records each window's owner pid, or 0 when it has none, and whether a size was
                // reported, for the failure message.
                seen += std::to_string(w.ownerPid.value_or(0)) + (w.size ? " full screen; " : " not full screen; ");
                if (w.ownerPid == probe.pid() && w.size)
                    sizes.insert({int(w.size->width()), int(w.size->height())});
            }
            // A multiset, so the probe's windows must match the two output sizes exactly, one
            // each.
            return sizes == std::multiset<std::pair<int, int>>{{1280, 720}, {1024, 768}};
        })) << "full screen on each output; seen: " << seen;
    } else if (kwin) {
        // The connection is named so that it can be closed by that name at the end.
        auto bus = QDBusConnection::connectToBus(QString::fromStdString(compositor.busAddress()), "overlays-kwin");
        KWinWindowSystem windows(bus);
        // Waits for the first report before reading the window list.
        ASSERT_TRUE(waitFor([&] { return windows.hasReport(); }));
        std::vector<WindowInfo> ours;
        EXPECT_TRUE(waitFor([&] {
            ours.clear();
            for (const WindowInfo &w : windows.onScreenWindows())
                if (w.ownerPid == probe.pid())
                    ours.push_back(w);
            return ours.size() == 2 && std::all_of(ours.begin(), ours.end(), [](const WindowInfo &w) {
                       // Both of the probe's windows must report layer 3 and the outputs' shared
                       // 1280x720 size.
                       return w.layer == 3 && w.size == QSizeF(1280, 720);
                   });
        })) << "both overlays kept above at the outputs' size";
        QDBusConnection::disconnectFromBus("overlays-kwin");
    }
}

// Under Mutter only the probe's own report is checked; no compositor-side check follows.
INSTANTIATE_TEST_SUITE_P(Compositors, WaylandOverlays, ::testing::Values(Kind::sway, Kind::kwin, Kind::mutter),
                         [](const ::testing::TestParamInfo<Kind> &k) {
                             // Supplies the suffix of each instance's test name: Sway, KWin or
                             // Mutter.
                             return k.param == Kind::sway ? "Sway" : k.param == Kind::kwin ? "KWin" : "Mutter";
                         });

} // namespace
