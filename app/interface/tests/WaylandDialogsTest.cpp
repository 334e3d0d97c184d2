// Vorelo's dialogs on a tiling desktop: sway, started headless, floats them as dialogs instead of
// stretching them over the screen.
#include "tests/support/HeadlessCompositor.hpp"
#include "tests/support/TempHome.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <filesystem>
#include <gtest/gtest.h>

using namespace vorelo::testing;

namespace {

// The windows of pid in sway's tree: how many float, and the titles of those tiled.
struct Placed {
    int floating = 0;
    QStringList tiled;
};

// Walks sway's tree recursively; floating passes down, so anything under floating_nodes counts as
// floating at every depth, and only nodes whose pid matches are counted.
void collect(const QJsonObject &node, qint64 pid, bool floating, Placed &placed)
{
    if (node.value("pid").toInteger() == pid) {
        if (floating)
            ++placed.floating;
        else
            placed.tiled << node.value("name").toString();
    }
    for (const auto &child : node.value("nodes").toArray())
        collect(child.toObject(), pid, floating, placed);
    for (const auto &child : node.value("floating_nodes").toArray())
        collect(child.toObject(), pid, true, placed);
}

TEST(WaylandDialogs, ATilingDesktopFloatsThem)
{
    HeadlessCompositor sway(HeadlessCompositor::Kind::sway);
    // Skips rather than fails where the headless compositor cannot start here.
    if (!sway.started())
        GTEST_SKIP() << sway.whyNot();
    if (!haveProgram("swaymsg"))
        GTEST_SKIP() << "swaymsg is not installed";
    TempHome home;
    auto env = sway.clientEnvironment();
    env.push_back("QT_QPA_PLATFORM=wayland");
    // The probe prints "ready 6" once its six windows have reached the screen.
    Subprocess probe({VORELO_DIALOG_PROBE}, env);
    const auto ready = probe.readLine(std::chrono::seconds(60));
    ASSERT_TRUE(ready) << sway.log();
    ASSERT_EQ(*ready, "ready 6") << "not every window reached the screen";

    std::string ipc;
    const std::filesystem::path runtime = sway.socket();
    // The IPC socket is found by name prefix beside the compositor's socket; if several match, the
    // last one seen is used.
    for (const auto &entry : std::filesystem::directory_iterator(runtime.parent_path()))
        if (entry.path().filename().string().rfind("sway-ipc.", 0) == 0)
            ipc = entry.path().string();
    ASSERT_FALSE(ipc.empty()) << "sway's IPC socket";
    Subprocess tree({"swaymsg", "-s", ipc, "-t", "get_tree", "-r"});
    std::string json;
    // Reads until readLine returns nothing, at end of output or after 20 seconds without a line.
    while (const auto line = tree.readLine(std::chrono::seconds(20)))
        json += *line + '\n';
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json));
    ASSERT_TRUE(document.isObject()) << json;

    Placed placed;
    collect(document.object(), probe.pid(), false, placed);
    // All six windows float and none is tiled.
    EXPECT_EQ(placed.floating, 6);
    EXPECT_TRUE(placed.tiled.isEmpty()) << "tiled: " << placed.tiled.join(", ").toStdString();
}

} // namespace
