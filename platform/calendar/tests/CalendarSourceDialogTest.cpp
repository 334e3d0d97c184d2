// The calendar chooser on Qt's offscreen platform, driven with the mouse and keys as a user drives
// it; what it chooses is what the calendar store keeps.
#include "platform/calendar/ical/CalendarSourceDialog.hpp"
#include "platform/calendar/ical/ICalEventStore.hpp"
#include "platform/defaults/test/MemoryDefaults.hpp"
#include "tests/support/Palettes.hpp"
#include "tests/support/Renders.hpp"
#include "tests/support/TempHome.hpp"
#include "tests/support/WaitFor.hpp"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>
#include <ostream>

inline void PrintTo(const QString &s, std::ostream *os)
{
    *os << '"' << s.toStdString() << '"';
}

using namespace vorelo;
using vorelo::testing::TempHome;
using vorelo::testing::waitFor;
using vorelo::testing::writeFile;

namespace {

const std::string calendar = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n";

class CalendarSourceDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeFile(home.root() / "calendars/work.ics", calendar);
        writeFile(home.root() / "calendars/family.ics", calendar);
        writeFile(home.root() / "calendars/notes.txt", "not a calendar");
        writeFile(home.root() / "calendars/synced/team.ics", calendar);
    }

    QString calendars() const { return QString::fromStdString((home.root() / "calendars").string()); }
    QString path(const QString &name) const { return calendars() + u'/' + name; }

    // Asks for access with nothing chosen before and opens the calendars folder of the home the
    // chooser starts in, as a user does: a double-click on it.
    void ask()
    {
        defaults.remove(ICalEventStore::sourcesKey);
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_TRUE(waitFor([&] { return shown("calendars"); }));
        // A double-click is a click and then a second press.
        click("calendars");
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(row("calendars")).center());
        ASSERT_TRUE(waitFor([&] { return shown("work.ics") && shown("family.ics") && shown("synced"); }));
    }

    // Asks for access, as turning the calendar hold on does.
    void open()
    {
        granted.reset();
        store.requestFullAccess([this](bool g) { granted = g; });
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == "CalendarSourceDialog")
                dialog = qobject_cast<QFileDialog *>(w);
        ASSERT_TRUE(dialog);
        view = dialog->findChild<QTreeView *>("treeView");
        field = dialog->findChild<QLineEdit *>("fileNameEdit");
        choose = dialog->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Open);
        cancel = dialog->findChild<QDialogButtonBox *>("buttonBox")->button(QDialogButtonBox::Cancel);
        ASSERT_TRUE(view && field && choose && cancel);
    }

    QStringList selectedNames() const
    {
        QStringList names;
        for (const QModelIndex &index : view->selectionModel()->selectedRows())
            names.append(index.data().toString());
        names.sort();
        return names;
    }

    // Listed and laid out, so that a click finds it.
    bool shown(const QString &name) const { return view->visualRect(row(name)).isValid(); }

    QModelIndex row(const QString &name) const
    {
        const QModelIndex root = view->rootIndex();
        for (int r = 0; r < view->model()->rowCount(root); ++r)
            if (const QModelIndex index = view->model()->index(r, 0, root); index.data().toString() == name)
                return index;
        return {};
    }

    void click(const QString &name, Qt::KeyboardModifiers modifiers = {})
    {
        ASSERT_TRUE(shown(name)) << name.toStdString();
        QTest::mouseClick(view->viewport(), Qt::LeftButton, modifiers, view->visualRect(row(name)).center());
    }

    // Whether every column is as wide as what it shows.
    bool columnsFit() const
    {
        const QHeaderView *header = view->header();
        for (int column = 0; column < header->count(); ++column)
            if (!header->isSectionHidden(column)
                && header->sectionSize(column) < std::max(static_cast<QAbstractItemView *>(view)->sizeHintForColumn(column),
                                                          header->sectionSizeHint(column)))
                return false;
        return true;
    }

    QStringList stored() const
    {
        QStringList paths;
        if (const auto json = defaults.string(ICalEventStore::sourcesKey))
            for (const QJsonValue &p : QJsonDocument::fromJson(json->toUtf8()).array())
                paths.append(p.toString());
        return paths;
    }

    TempHome home;
    MemoryDefaults defaults;
    ICalEventStore store{defaults, chooseCalendarSources, "UTC"};
    std::optional<bool> granted;
    QPointer<QFileDialog> dialog;
    QTreeView *view = nullptr;
    QLineEdit *field = nullptr;
    QPushButton *choose = nullptr;
    QPushButton *cancel = nullptr;
};

} // namespace

// Files, several files and a folder each go to the store with the Choose button; the button stays
// "Choose" and usable whichever of them is selected.
TEST_F(CalendarSourceDialogTest, ChooseTakesFilesOrAFolder)
{
    const struct {
        const char *name;
        QStringList clicks; // a leading "+" adds to the selection (Ctrl-click)
        QStringList chosen;
    } cases[] = {
        {"a file", {"work.ics"}, {"work.ics"}},
        {"two files", {"family.ics", "+work.ics"}, {"family.ics", "work.ics"}},
        {"a folder", {"synced"}, {"synced"}},
        {"a file, then a folder", {"work.ics", "synced"}, {"synced"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        granted.reset();
        ASSERT_NO_FATAL_FAILURE(ask());
        for (const QString &name : c.clicks)
            click(name.startsWith(u'+') ? name.mid(1) : name, name.startsWith(u'+') ? Qt::ControlModifier : Qt::NoModifier);
        EXPECT_TRUE(choose->isEnabled());
        EXPECT_EQ(choose->text(), "Choose");
        QTest::mouseClick(choose, Qt::LeftButton);
        ASSERT_EQ(granted, true);
        QStringList expected;
        for (const QString &name : c.chosen)
            expected.append(path(name));
        QStringList got = stored();
        got.sort();
        EXPECT_EQ(got, expected);
        EXPECT_FALSE(dialog && dialog->isVisible()) << "the chooser closes once it answered";
    }
}

// Return on a folder in the list goes into it; Return in the name field chooses what is selected;
// Cancel chooses nothing and keeps the earlier choice.
TEST_F(CalendarSourceDialogTest, TheKeyboardOpensAndChoosesFolders)
{
    ASSERT_NO_FATAL_FAILURE(ask());
    click("synced");
    EXPECT_EQ(field->text(), "synced") << "the field names the folder Choose takes";
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_TRUE(waitFor([&] { return dialog->directory().absolutePath() == path("synced"); }));
    EXPECT_FALSE(granted);
    EXPECT_EQ(field->text(), "") << "a folder's name is cleared once it is opened";
    EXPECT_TRUE(view->selectionModel()->selectedRows().isEmpty());
    EXPECT_TRUE(choose->isEnabled()) << "with nothing selected, Choose takes the folder shown";
    EXPECT_EQ(choose->text(), "Choose");

    QTest::keyClick(view, Qt::Key_Backspace); // back up to the calendars
    ASSERT_TRUE(waitFor([&] { return dialog->directory().absolutePath() == calendars() && shown("synced"); }));
    view->setFocus();
    QTest::keyClicks(view, "syn"); // the list finds what is typed
    ASSERT_EQ(view->selectionModel()->selectedRows(), QModelIndexList({row("synced")}));
    QTest::keyClick(view, Qt::Key_Tab);
    ASSERT_TRUE(field->hasFocus());
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(granted, true);
    EXPECT_EQ(stored(), QStringList({path("synced")}));

    granted.reset();
    ASSERT_NO_FATAL_FAILURE(ask());
    click("work.ics");
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(granted, false) << "nothing was chosen before";
    EXPECT_FALSE(defaults.value(ICalEventStore::sourcesKey));
}

// Inside a folder, with nothing selected, Choose (or Return in the empty name field) takes that
// folder.
TEST_F(CalendarSourceDialogTest, ChooseWithNothingSelectedTakesTheFolderShown)
{
    for (const bool byKey : {false, true}) {
        SCOPED_TRACE(byKey ? "Return" : "Choose");
        ASSERT_NO_FATAL_FAILURE(ask());
        click("synced");
        QTest::keyClick(view, Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return dialog->directory().absolutePath() == path("synced") && shown("team.ics"); }));
        ASSERT_TRUE(view->selectionModel()->selectedRows().isEmpty());
        ASSERT_TRUE(choose->isEnabled());
        if (byKey) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Return);
        } else {
            QTest::mouseClick(choose, Qt::LeftButton);
        }
        ASSERT_EQ(granted, true);
        EXPECT_EQ(stored(), QStringList({path("synced")}));
    }
}

// Turning the hold on again opens the chooser on what was chosen, selected in its folder; Cancel
// keeps that choice (and the access), Choose replaces it. A chosen file that moved away opens its
// old folder with nothing selected, and Cancel then leaves no access.
TEST_F(CalendarSourceDialogTest, AskingAgainShowsTheCurrentChoice)
{
    const struct {
        const char *name;
        QStringList current;
        QStringList selected;
    } cases[] = {
        {"two files", {"work.ics", "family.ics"}, {"family.ics", "work.ics"}},
        {"a folder", {"synced"}, {"synced"}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        QJsonArray current;
        for (const QString &name : c.current)
            current.append(path(name));
        defaults.set(ICalEventStore::sourcesKey,
                     QString::fromUtf8(QJsonDocument(current).toJson(QJsonDocument::Compact)));
        const QStringList before = stored();
        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_TRUE(waitFor([&] { return selectedNames() == c.selected; })) << selectedNames().join(", ").toStdString();
        EXPECT_EQ(dialog->directory().absolutePath(), calendars());
        EXPECT_TRUE(field->text().contains(c.selected.first())) << field->text().toStdString();
        EXPECT_TRUE(choose->isEnabled());
        ASSERT_TRUE(waitFor([&] { return shown("synced") && columnsFit(); })) << "the whole folder is listed";
        EXPECT_EQ(selectedNames(), c.selected);
        EXPECT_TRUE(vorelo::testing::saveRender(
            *dialog, QString("calendar-chooser-current-") + (c.selected.size() > 1 ? "files" : "folder")));
        QTest::mouseClick(cancel, Qt::LeftButton);
        EXPECT_EQ(granted, true) << "cancelling keeps the calendars chosen before";
        EXPECT_EQ(stored(), before);

        ASSERT_NO_FATAL_FAILURE(open());
        ASSERT_TRUE(waitFor([&] { return selectedNames() == c.selected; }));
        QTest::mouseClick(choose, Qt::LeftButton);
        ASSERT_EQ(granted, true);
        QStringList got = stored(), expected = before;
        got.sort();
        expected.sort();
        EXPECT_EQ(got, expected) << "Choose at once takes the same calendars again";
    }

    defaults.set(ICalEventStore::sourcesKey, QString::fromUtf8(QJsonDocument(QJsonArray{path("moved.ics")}).toJson()));
    ASSERT_NO_FATAL_FAILURE(open());
    ASSERT_TRUE(waitFor([&] { return dialog->directory().absolutePath() == calendars() && shown("work.ics"); }));
    EXPECT_TRUE(view->selectionModel()->selectedRows().isEmpty());
    QTest::mouseClick(cancel, Qt::LeftButton);
    EXPECT_EQ(granted, false) << "the file kept cannot be read";
    EXPECT_EQ(stored(), QStringList({path("moved.ics")}));
}

// Every column shows its text in full (names, sizes, types and dates), light and dark; a look at
// build/renders/calendar-chooser-*.png shows the rest.
TEST_F(CalendarSourceDialogTest, ColumnsAreReadableLightAndDark)
{
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    for (const bool dark : {false, true}) {
        vorelo::testing::ScopedPalette palette(dark ? vorelo::testing::darkPalette() : vorelo::testing::lightPalette());
        ASSERT_NO_FATAL_FAILURE(ask());
        click("work.ics");
        ASSERT_TRUE(waitFor([&] { return columnsFit(); })) << "a column is narrower than what it shows";
        EXPECT_TRUE(vorelo::testing::saveRender(*dialog, QString("calendar-chooser-") + (dark ? "dark" : "light")));
        QTest::mouseClick(cancel, Qt::LeftButton);
    }
}
