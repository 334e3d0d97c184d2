/*
 * Checks that the Do Not Disturb filter dialog writes its checkbox to the focus filter store file
 * under the test's temporary home. It also checks that the dialog picks up a value another writer
 * saves to that file.
 */
#include "app/intents/FocusFilterStore.hpp"
#include "app/interface/FocusFilterDialog.hpp"
#include "platform/defaults/file/FileDefaults.hpp"
#include "tests/support/TempHome.hpp"
#include "tests/support/WaitFor.hpp"

#include <QCheckBox>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace vorelo::testing {
namespace {

// Reads through a fresh suite on the store's path, so the result is what the file holds, not the
// dialog's own state.
bool storedPause()
{
    FileDefaults suite(focusfilterstore::path());
    return focusfilterstore::load(suite).pauseReminders;
}

TEST(FocusFilterDialog, SetsTheParameterInTheFileTheCommandLineUses)
{
    TempHome home;
    FocusFilterDialog dialog;
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Do Not Disturb filter");
    EXPECT_FALSE(dialog.pauseReminders()->isChecked());
    EXPECT_EQ(dialog.pauseReminders()->text(), "Pause reminders during Do Not Disturb");
    EXPECT_EQ(dialog.summary(), "Reminders on");

    dialog.pauseReminders()->click();
    EXPECT_TRUE(QFileInfo(focusfilterstore::path()).absoluteFilePath().startsWith(
        QString::fromStdString(home.configHome().string())));
    EXPECT_TRUE(storedPause());
    EXPECT_EQ(dialog.summary(), "Reminders paused");

    // `vorelo --focus-filter on` writes the same file from another process: the dialog follows.
    {
        FileDefaults other(focusfilterstore::path());
        focusfilterstore::save(other, TambleFocusFilter{false});
    }
    // waitFor polls until the dialog shows the saved value. A false result means the dialog never
    // reloaded the file.
    EXPECT_TRUE(waitFor([&] { return !dialog.pauseReminders()->isChecked(); })) << "the dialog kept the old value";
    EXPECT_EQ(dialog.summary(), "Reminders on");
}

} // namespace
} // namespace vorelo::testing
