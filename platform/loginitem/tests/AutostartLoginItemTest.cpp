/*
 * Checks AutostartLoginItem against a temporary home. A fixture builds the item with one system
 * config folder inside that home, and the tests write or read the user and system entry files
 * directly. Together they cover enabling and disabling, entries that switch themselves off,
 * masking a system entry, quoting the program for Exec, and a write that fails.
 */
#include "platform/loginitem/xdg/AutostartLoginItem.hpp"
#include "tests/support/TempHome.hpp"

#include <gtest/gtest.h>

using namespace vorelo;
using namespace vorelo::testing;

namespace {

class AutostartLoginItemTest : public ::testing::Test {
protected:
    // Giving a non-empty system folder list stops the constructor from reading the host's
    // XDG_CONFIG_DIRS.
    AutostartLoginItem item(QString program = "/opt/vorelo/bin/vorelo")
    {
        return AutostartLoginItem({"app.vorelo.Vorelo", "Vorelo", program, {},
                                   {QString::fromStdString(home.root().string() + "/etc-xdg")}});
    }
    // These paths match the ones entryPath and systemEntryPath build from the id.
    std::filesystem::path userEntry() const { return home.configHome() / "autostart/app.vorelo.Vorelo.desktop"; }
    std::filesystem::path systemEntry() const { return home.root() / "etc-xdg/autostart/app.vorelo.Vorelo.desktop"; }

    TempHome home;
};

TEST_F(AutostartLoginItemTest, EnableWritesTheEntryAndDisableRemovesIt)
{
    auto login = item();
    EXPECT_FALSE(login.isEnabled());
    EXPECT_EQ(login.setEnabled(true), std::nullopt);
    EXPECT_TRUE(login.isEnabled());
    EXPECT_EQ(readFile(userEntry()), "[Desktop Entry]\nType=Application\nName=Vorelo\n"
                                     "Exec=\"/opt/vorelo/bin/vorelo\"\nX-GNOME-Autostart-enabled=true\n");
    EXPECT_EQ(login.setEnabled(false), std::nullopt);
    EXPECT_FALSE(login.isEnabled());
    EXPECT_FALSE(std::filesystem::exists(userEntry()));
    // Disabling with no user entry and no system entry succeeds without touching any file.
    EXPECT_EQ(login.setEnabled(false), std::nullopt) << "already off";
}

TEST_F(AutostartLoginItemTest, HiddenOrDisabledEntriesDoNotCount)
{
    const struct {
        const char *entry;
        bool enabled;
    } cases[] = {
        {"[Desktop Entry]\nExec=vorelo\n", true},
        {"[Desktop Entry]\nExec=vorelo\nHidden=true\n", false},
        {"[Desktop Entry]\nExec=vorelo\nX-GNOME-Autostart-enabled=false\n", false},
        {"[Desktop Entry]\nExec=vorelo\n[Desktop Action x]\nHidden=true\n", true},
    };
    for (const auto &c : cases) {
        writeFile(userEntry(), c.entry);
        EXPECT_EQ(item().isEnabled(), c.enabled) << c.entry;
    }
}

TEST_F(AutostartLoginItemTest, ASystemEntryIsSwitchedOffByAHiddenUserEntry)
{
    writeFile(systemEntry(), "[Desktop Entry]\nType=Application\nExec=vorelo\n");
    auto login = item();
    EXPECT_TRUE(login.isEnabled());
    // With a system entry present, disabling writes a user entry with Hidden=true instead of
    // deleting one; enabling then overwrites it.
    EXPECT_EQ(login.setEnabled(false), std::nullopt);
    EXPECT_FALSE(login.isEnabled());
    EXPECT_NE(readFile(userEntry()).find("Hidden=true"), std::string::npos);
    EXPECT_EQ(login.setEnabled(true), std::nullopt);
    EXPECT_TRUE(login.isEnabled());
}

TEST_F(AutostartLoginItemTest, ProgramPathIsQuotedForExec)
{
    EXPECT_EQ(desktopExecQuoted("/home/a b/vorelo"), "\"/home/a b/vorelo\"");
    EXPECT_EQ(desktopExecQuoted("/x/\"q\"/$HOME/`id`/100%"), "\"/x/\\\\\"q\\\\\"/\\\\$HOME/\\\\`id\\\\`/100%%\"");
    EXPECT_EQ(desktopExecQuoted("/x\\y"), "\"/x\\\\\\\\y\"");
}

TEST_F(AutostartLoginItemTest, AFailedWriteIsReportedAndLeavesItOff)
{
    // A file where the autostart folder belongs makes mkpath fail, so a message comes back and no
    // entry exists.
    writeFile(home.configHome() / "autostart", "a file where the folder should be");
    auto login = item();
    const auto error = login.setEnabled(true);
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->isEmpty());
    EXPECT_FALSE(login.isEnabled());
}

} // namespace
