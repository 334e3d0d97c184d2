#include "platform/calendar/ical/CalendarSourceDialog.hpp"

#include "platform/texts/Texts.hpp"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>
#include <algorithm>

namespace vorelo {

CalendarSourceDialog::CalendarSourceDialog(QWidget *parent) : QFileDialog(parent)
{
    setObjectName(QStringLiteral("CalendarSourceDialog"));
    setWindowTitle(text("Choose your calendar files or folder"));
    setOption(QFileDialog::DontUseNativeDialog);
    // Several files, and (below) folders too.
    setFileMode(QFileDialog::ExistingFiles);
    setViewMode(QFileDialog::Detail);
    setNameFilters({text("Calendars (*.ics)"), text("All files (*)")});
    chooseTitle_ = text("Choose");
    setLabelText(QFileDialog::Accept, chooseTitle_);
    setDirectory(QDir::home());

    // The parts of Qt's dialog, by the names its form gives them.
    nameField_ = findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
    view_ = findChild<QTreeView *>(QStringLiteral("treeView"));
    if (auto *buttons = findChild<QDialogButtonBox *>(QStringLiteral("buttonBox")))
        chooseButton_ = buttons->button(QDialogButtonBox::Open);
    if (nameField_ && view_ && chooseButton_) {
        // Connected after Qt's own handlers, so these run once those have renamed the button "Open"
        // for a selected folder.
        connect(view_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &CalendarSourceDialog::selectionChanged);
        connect(nameField_, &QLineEdit::textChanged, this, [this] { chooseButton_->setText(chooseTitle_); });
        if (auto *files = qobject_cast<QFileSystemModel *>(view_->model()))
            connect(files, &QFileSystemModel::directoryLoaded, this, [this](const QString &path) {
                if (QFileInfo(path) == QFileInfo(directory().absolutePath())) {
                    fitColumns();
                    selectShownChoice();
                    toSelect_.clear();
                }
            });
        // Qt greys Choose out while nothing is selected; here that chooses the folder shown.
        chooseButton_->installEventFilter(this);
        chooseButton_->setEnabled(true);
        // Another filter shows other files, once the model has applied it.
        connect(this, &QFileDialog::filterSelected, this, [this] { QTimer::singleShot(0, this, &CalendarSourceDialog::fitColumns); });
    }
    // Room for the columns of a folder of calendars: names, sizes, types and dates in full.
    const QFontMetrics metrics = fontMetrics();
    resize(sizeHint().expandedTo(QSize(metrics.averageCharWidth() * 120, metrics.height() * 30)));
}

void CalendarSourceDialog::showChoice(const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    // A calendar that moved away leaves its folder (or the nearest one above it) to look in.
    QString folder = QFileInfo(paths.first()).absolutePath();
    while (!QFileInfo(folder).isDir() && folder != QDir::rootPath())
        folder = QFileInfo(folder).absolutePath();
    setDirectory(folder);
    toSelect_.clear();
    for (const QString &path : paths)
        if (QFileInfo(path).absolutePath() == folder && QFileInfo::exists(path))
            toSelect_.append(QDir::cleanPath(path));
}

void CalendarSourceDialog::selectShownChoice()
{
    // Once the folder is listed (asking the model for a row sooner adds it out of order) and shown
    // (Qt names the selected files in the field only then).
    auto *files = view_ ? qobject_cast<QFileSystemModel *>(view_->model()) : nullptr;
    if (toSelect_.isEmpty() || !files || !isVisible())
        return;
    QItemSelection rows;
    QModelIndex first;
    for (const QString &path : toSelect_) {
        const QModelIndex row = files->index(path);
        if (!row.isValid() || row.parent() != view_->rootIndex())
            continue; // not listed here (yet)
        rows.select(row, row);
        if (!first.isValid())
            first = row;
    }
    if (rows.isEmpty())
        return;
    toSelect_.clear();
    // In the list, so the selection shows as the active one and the name field names it.
    view_->setFocus();
    view_->selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    view_->selectionModel()->select(rows, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    view_->scrollTo(first);
}

bool CalendarSourceDialog::nothingChosen() const
{
    return view_ && nameField_ && view_->selectionModel()->selectedRows().isEmpty()
           && nameField_->text().trimmed().isEmpty();
}

bool CalendarSourceDialog::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == chooseButton_ && event->type() == QEvent::EnabledChange && !chooseButton_->isEnabled()
        && nothingChosen())
        chooseButton_->setEnabled(true);
    return QFileDialog::eventFilter(watched, event);
}

void CalendarSourceDialog::showEvent(QShowEvent *event)
{
    QFileDialog::showEvent(event);
    // Room for the places beside the files (the home folder's name), up to a third of the width;
    // the split has its width only once shown.
    auto *splitter = findChild<QSplitter *>(QStringLiteral("splitter"));
    auto *places = findChild<QAbstractItemView *>(QStringLiteral("sidebar"));
    if (!splitter || !places || splitter->count() != 2)
        return;
    const QList<int> sizes = splitter->sizes();
    const int total = sizes.value(0) + sizes.value(1);
    const int needed = places->sizeHintForColumn(0) + 2 * places->frameWidth() + 2 * fontMetrics().averageCharWidth();
    const int side = std::min(needed, total / 3);
    if (side > sizes.value(0))
        splitter->setSizes({side, total - side});
}

void CalendarSourceDialog::selectionChanged()
{
    // The changes made here come back here, and need nothing more.
    if (adjusting_)
        return;
    const QScopedValueRollback adjusting(adjusting_, true);
    dropUnseen();
    showChoiceInField();
    // An empty field makes Qt select the folder on show, out of sight again.
    dropUnseen();
    chooseButton_->setText(chooseTitle_);
}

void CalendarSourceDialog::dropUnseen()
{
    // Going into a folder leaves that folder selected, out of sight; Choose would take it unseen.
    QItemSelectionModel *selection = view_->selectionModel();
    QItemSelection unseen;
    for (const QModelIndex &row : selection->selectedRows())
        if (row.parent() != view_->rootIndex())
            unseen.select(row, row);
    if (!unseen.isEmpty())
        selection->select(unseen, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

void CalendarSourceDialog::showChoiceInField()
{
    // The name field says what Choose takes; Qt's own text stands where the selection holds no
    // folder, and the field is the user's while they type in it.
    if (nameField_->hasFocus())
        return;
    const auto *files = qobject_cast<const QFileSystemModel *>(view_->model());
    QStringList names;
    bool folder = false;
    for (const QModelIndex &row : view_->selectionModel()->selectedRows()) {
        names.append(row.data().toString());
        folder = folder || (files && files->isDir(row));
    }
    if (!folder) {
        // After going into a folder, its name no longer names anything here.
        if (!folderNames_.isEmpty() && nameField_->text() == folderNames_)
            nameField_->clear();
        folderNames_.clear();
        return;
    }
    if (names.size() > 1)
        for (QString &name : names)
            name = u'"' + name + u'"';
    folderNames_ = names.join(u' ');
    nameField_->setText(folderNames_);
}

void CalendarSourceDialog::fitColumns()
{
    // Size, type and date as wide as what they show; the name takes the rest, and at least its own width.
    QHeaderView *header = view_->header();
    const int padding = fontMetrics().averageCharWidth() * 2;
    int others = 0;
    for (int column = 1; column < header->count(); ++column) {
        if (header->isSectionHidden(column))
            continue;
        view_->resizeColumnToContents(column);
        header->resizeSection(column, header->sectionSize(column) + padding);
        others += header->sectionSize(column);
    }
    view_->resizeColumnToContents(0);
    header->resizeSection(0, std::max(view_->viewport()->width() - others, header->sectionSize(0)));
}

void CalendarSourceDialog::accept()
{
    if (nothingChosen()) {
        const QString shown = directory().absolutePath();
        if (!QFileInfo(shown).isDir())
            return;
        chosen_ = {shown};
        QDialog::accept();
        return;
    }
    const QStringList chosen = selectedFiles();
    const bool folder = std::any_of(chosen.begin(), chosen.end(), [](const QString &path) { return QFileInfo(path).isDir(); });
    const bool allThere = std::all_of(chosen.begin(), chosen.end(), [](const QString &path) { return QFileInfo::exists(path); });
    // Qt would go into a chosen folder; here it is the choice. ".." typed in the field still goes up.
    if (folder && allThere && !(nameField_ && nameField_->text() == QLatin1String(".."))) {
        QDialog::accept();
        return;
    }
    QFileDialog::accept();
}

void CalendarSourceDialog::done(int result)
{
    if (result == QDialog::Accepted && chosen_.isEmpty())
        chosen_ = selectedFiles();
    QFileDialog::done(result);
}

void chooseCalendarSources(const QStringList &current, std::function<void(QStringList)> done)
{
    // Over the window that asked (the panel, the welcome window), so that tiling desktops float
    // it beside that window as the dialog it is.
    auto *dialog = new CalendarSourceDialog(QApplication::activeWindow());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->showChoice(current);
    QObject::connect(dialog, &QDialog::finished, dialog, [dialog, done = std::move(done)](int result) {
        done(result == QDialog::Accepted ? dialog->chosen() : QStringList());
    });
    dialog->open();
}

} // namespace vorelo
