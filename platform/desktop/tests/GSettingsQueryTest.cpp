// Reading a setting through a stand-in gsettings that never answers.
#include "platform/desktop/GSettingsQuery.hpp"
#include "tests/support/ScopedEnvironment.hpp"
#include "tests/support/TempHome.hpp"
#include "tests/support/WaitFor.hpp"

#include <filesystem>
#include <gtest/gtest.h>
#include <memory>

namespace vorelo::testing {
namespace {

TEST(GSettingsQuery, GoingAwayEndsTheToolWithoutWaitingForIt)
{
    TempHome home;
    const auto bin = home.root() / "bin";
    writeFile(bin / "gsettings", "#!/bin/sh\necho $$ > \"$(dirname \"$0\")/pid\"\nexec sleep 600\n");
    std::filesystem::permissions(bin / "gsettings", std::filesystem::perms::owner_all);
    ScopedEnvironment environment;
    environment.prependPath(bin.string());

    auto query = std::make_unique<GSettingsQuery>(QStringLiteral("org.gnome.desktop.interface"),
                                                  QStringLiteral("enable-animations"));
    bool answered = false;
    query->read([&](std::optional<QByteArray>) { answered = true; });
    std::string pid;
    ASSERT_TRUE(waitFor([&] {
        pid = readFile(bin / "pid");
        return !pid.empty();
    })) << "the tool did not start";
    const auto proc = std::filesystem::path("/proc") / pid.substr(0, pid.find('\n'));

    // A tool stuck where killing it takes long (a hung network home) would hold up the quit for
    // as long if the query waited here for its end; it only asks for it.
    query.reset();
    EXPECT_TRUE(std::filesystem::exists(proc)) << "the query waited for the tool to end";
    // The event loop reaps it: no process is left behind.
    EXPECT_TRUE(waitFor([&] { return !std::filesystem::exists(proc); }));
    EXPECT_FALSE(answered);
}

} // namespace
} // namespace vorelo::testing
