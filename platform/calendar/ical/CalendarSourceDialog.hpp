#pragma once
#include <QFileDialog>
#include <QStringList>
#include <functional>

class QLineEdit;
class QPushButton;
class QTreeView;

namespace vorelo {

// The chooser that gives access to calendars: one or more .ics files, or folders of them (a synced
// calendar), picked with Choose. Qt's own dialog, since the desktop's cannot take files and folders
// at once. Choose takes what is selected, folders as they are, and with nothing selected the folder
// shown; opening a folder (double-click, or Return in the list) still goes into it, so the keyboard
// reaches both.
class CalendarSourceDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit CalendarSourceDialog(QWidget *parent = nullptr);

    // Opens on the folder that holds these paths, with them selected; a path that is gone opens
    // the nearest folder that is still there.
    void showChoice(const QStringList &paths);
    // What Choose took; empty until then.
    QStringList chosen() const { return chosen_; }

protected:
    void accept() override;
    void done(int result) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void selectionChanged();
    void dropUnseen();
    void showChoiceInField();
    void fitColumns();
    void selectShownChoice();
    bool nothingChosen() const;

    QString chooseTitle_;
    QStringList chosen_;
    // The paths showChoice asked to select, until their folder is listed.
    QStringList toSelect_;
    QLineEdit *nameField_ = nullptr;
    QPushButton *chooseButton_ = nullptr;
    QTreeView *view_ = nullptr;
    // What the name field shows for selected folders, which Qt leaves out of it.
    QString folderNames_;
    bool adjusting_ = false;
};

// Asks with a CalendarSourceDialog over the active window, showing the current choice; done gets
// the chosen paths, none when the user cancelled.
void chooseCalendarSources(const QStringList &current, std::function<void(QStringList chosen)> done);

} // namespace vorelo
