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
// at once. Choose takes what is selected, folders as they are; opening a folder (double-click, or
// Return in the list) still goes into it, so the keyboard reaches both.
class CalendarSourceDialog : public QFileDialog {
    Q_OBJECT
public:
    explicit CalendarSourceDialog(QWidget *parent = nullptr);

protected:
    void accept() override;
    void showEvent(QShowEvent *event) override;

private:
    void selectionChanged();
    void dropUnseen();
    void showChoiceInField();
    void fitColumns();

    QString chooseTitle_;
    QLineEdit *nameField_ = nullptr;
    QPushButton *chooseButton_ = nullptr;
    QTreeView *view_ = nullptr;
    // What the name field shows for selected folders, which Qt leaves out of it.
    QString folderNames_;
    bool adjusting_ = false;
};

// Asks with a CalendarSourceDialog over the active window; done gets the chosen paths, none when the
// user cancelled.
void chooseCalendarSources(std::function<void(QStringList chosen)> done);

} // namespace vorelo
