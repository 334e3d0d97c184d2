/*
 * Builds the history block: a row of checkable range segments with an export button, the chart for
 * the stored range, and a summary line below it. The constructor connects the model's
 * statsChanged, engineChanged and nowChanged signals to modelChanged. While the view is hidden,
 * modelChanged only marks it stale. While it is visible, it compares a Shown snapshot against the
 * last one drawn and calls rebuild only when they differ. rebuild reads the range back from the
 * model's standard defaults, sets the segments and export texts, swaps in the chart and replaces
 * the summary. exportCSV writes the same range through a replaceable file chooser.
 */
#include "app/interface/history/HistoryView.hpp"

#include "app/controller/DurationText.hpp"
#include "app/controller/ReminderModel.hpp"
#include "app/interface/history/LongChart.hpp"
#include "app/interface/history/WeekChart.hpp"
#include "app/style/ViewStyle.hpp"
#include "platform/accessibility/Accessibility.hpp"
#include "platform/defaults/Defaults.hpp"
#include "platform/defaults/file/AtomicFile.hpp"
#include "platform/fonts/FontStyles.hpp"
#include "platform/formats/LocaleFormats.hpp"
#include "platform/symbols/Symbols.hpp"
#include "platform/texts/Texts.hpp"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QShowEvent>
#include <QStandardPaths>
#include <QToolButton>
#include <QVBoxLayout>

namespace vorelo {

namespace {

// The segments offered, in days. A stored count outside this list checks no segment and is still
// drawn.
constexpr qint64 rangeChoices[] = {7, 30, 90};
const QString summarySeparator = QStringLiteral(" · ");

// The summary wraps only between its parts, never inside one ("0%" on one line, "skipped" on the
// next); the separator ends the line it breaks.
QString keptTogether(const QString &summaryLine)
{
    // Example: "1.5 breaks a day · goal met 1 of 4 days" splits into two parts. Their inner spaces
    // become no-break spaces, and the joiner is a no-break space, the dot, then a plain space, so
    // a line can break only after a dot.
    QStringList parts = summaryLine.split(summarySeparator);
    for (QString &part : parts)
        part.replace(u' ', QChar::Nbsp);
    return parts.join(QChar::Nbsp + summarySeparator.trimmed() + u' ');
}

// Returns the chosen path, or an empty string when cancelled; exportCSV treats empty as "write
// nothing".
QString saveDialog(QWidget *parent, const QString &proposedName)
{
    // The save dialog comes from the panel, which may sit behind other windows.
    if (QWidget *window = parent->window()) {
        window->raise();
        window->activateWindow();
    }
    QFileDialog dialog(parent->window());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(text("Comma-separated values (*.csv)"));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    // Documents go to the documents folder, not wherever the application was started from.
    dialog.setDirectory(HistoryView::saveFolder());
    dialog.selectFile(proposedName);
    // An accepted dialog with no selected file counts as cancelled too.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace

HistoryView::HistoryView(ReminderModel &model, QWidget *parent) : QWidget(parent), model_(&model)
{
    // The default chooser. setFileChooser replaces it, so exportCSV can run without a real dialog.
    chooseFile_ = [this](const QString &proposedName) { return saveDialog(this, proposedName); };

    // Order in this layout: header at 0, chart at 1, summary at 2. This is why the first rebuild
    // inserts the chart at index 1.
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(6);

    auto *header = new QHBoxLayout;
    // Not a QButtonGroup: in one, Tab reaches only the checked button and the keyboard no other
    // range. rebuild() keeps exactly the stored range checked.
    auto *segments = new QHBoxLayout;
    segments->setSpacing(0);
    for (qint64 days : rangeChoices) {
        auto *button = new QToolButton(this);
        button->setText(text("%lld days", {days}));
        // Clicking the segment already chosen toggles it off, but the click also calls setRange,
        // whose rebuild checks it again from the stored value.
        button->setCheckable(true);
        // Each segment is its own Tab stop, since no button group ties them together.
        button->setFocusPolicy(Qt::StrongFocus);
        button->setFont(FontStyles::font(TextStyle::caption));
        connect(button, &QToolButton::clicked, this, [this, days] { setRange(days); });
        rangeButtons_.push_back({days, button});
        segments->addWidget(button);
    }
    header->addLayout(segments);
    // The chosen range keeps its accent fill when the desktop switches between light and dark.
    style::followPalette(this, [this] {
        for (const auto &[choice, button] : rangeButtons_)
            style::markChosen(button, button->isChecked());
    });
    header->addStretch(1);
    auto *exportButton = new QToolButton(this);
    exportButton->setAutoRaise(true);
    // The icon is tinted again with the current button-text colour on each palette change.
    style::followPalette(exportButton, [exportButton] {
        exportButton->setIcon(Symbols::icon(QStringLiteral("square.and.arrow.up"), exportButton->palette().color(QPalette::ButtonText)));
    });
    connect(exportButton, &QToolButton::clicked, this, &HistoryView::exportCSV);
    exportButton_ = exportButton;
    header->addWidget(exportButton);
    layout_->addLayout(header);

    summary_ = new QLabel(this);
    summary_->setWordWrap(true);
    summary_->setFont(FontStyles::font(TextStyle::caption));
    summary_->setForegroundRole(QPalette::PlaceholderText);
    layout_->addWidget(summary_);

    // model_ is a QPointer and becomes null once the model is destroyed. range, setRange,
    // modelChanged, rebuild and exportCSV test it before use.
    if (model_) {
        // Ticks arrive through these signals. The comparison in modelChanged keeps a tick that
        // changes nothing from redrawing.
        connect(model_, &ReminderModel::statsChanged, this, &HistoryView::modelChanged);
        connect(model_, &ReminderModel::engineChanged, this, &HistoryView::modelChanged);
        connect(model_, &ReminderModel::nowChanged, this, &HistoryView::modelChanged);
    }
    // Draws at once, even while hidden, so a chart exists right after construction.
    rebuild();
}

qint64 HistoryView::range() const
{
    if (!model_)
        return defaultRange;
    // A missing value yields 7. Any stored integer, such as 45, is used unchanged.
    return model_->standardDefaults().integer(QString::fromLatin1(rangeKey)).value_or(defaultRange);
}

void HistoryView::setRange(qint64 days)
{
    if (!model_)
        return;
    // Stored before rebuild, because rebuild reads the range back through range().
    model_->standardDefaults().set(QString::fromLatin1(rangeKey), days);
    rebuild();
}

QString HistoryView::summaryLine(const tamble::StatsSummary &summary, qint64 range, const tamble::ReminderSettings &settings)
{
    // With no active day the sentence carries the range instead, and the averages below are never
    // reached.
    if (summary.activeDays < 1)
        return pluralText("No breaks recorded in the last %lld days yet.", range, {range});
    const LocaleFormats formats = LocaleFormats::current();
    QStringList parts;
    parts << text("%@ breaks a day", {formats.oneFractionDigit(summary.averagePerActiveDay())});
    // The plural form follows activeDays: one active day reads "of 1 day".
    parts << pluralText("goal met %lld of %lld days", summary.activeDays, {summary.goalDays, summary.activeDays});
    parts << text("%@ skipped", {formats.percent(summary.skipRate())});
    // Eye breaks appear when the setting is on (even at 0) or when any were recorded.
    if (settings.eyeBreaks || summary.eyeBreaks > 0)
        parts << pluralText("%lld eye breaks", summary.eyeBreaks, {summary.eyeBreaks});
    if (settings.deskMode || summary.standingSeconds > 0)
        parts << text("%@ standing", {hoursText(qint64(summary.standingSeconds / 3600))});
    return parts.join(summarySeparator);
}

QAbstractButton *HistoryView::rangeButton(qint64 days) const
{
    for (const auto &[choice, button] : rangeButtons_)
        if (choice == days)
            return button;
    return nullptr;
}

QString HistoryView::summaryText() const
{
    // Turns back the no-break spaces that keptTogether inserted.
    return summary_->text().replace(QChar::Nbsp, u' ');
}

HistoryView::Shown HistoryView::current() const
{
    const tamble::Calendar &calendar = model_->calendar();
    // The start of today in seconds, so a new day changes the snapshot even when stats do not.
    return Shown{range(), calendar.startOfDay(model_->now()).seconds, model_->stats(), model_->engine().settings};
}

void HistoryView::modelChanged()
{
    if (!model_)
        return;
    // Any number of hidden changes cost one flag; showEvent replays them once.
    if (!isVisible()) {
        stale_ = true;
        return;
    }
    if (!shown_ || !(*shown_ == current()))
        rebuild();
}

void HistoryView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Cleared first so the replay, now on a visible widget, does the real comparison.
    if (stale_) {
        stale_ = false;
        modelChanged();
    }
}

void HistoryView::rebuild()
{
    const qint64 days = range();
    // A range stored from outside matches no segment.
    for (const auto &[choice, button] : rangeButtons_) {
        // Exactly one segment is checked for 7, 30 or 90, and none for another stored count.
        button->setChecked(choice == days);
        style::markChosen(button, choice == days);
    }
    exportButton_->setToolTip(pluralText("Export the last %lld days as a CSV file", days, {days}));
    accessibility::setName(exportButton_, pluralText("Export the last %lld days as CSV", days, {days}));
    // The segments and export texts are set even without a model; only the chart and summary need
    // it.
    if (!model_)
        return;

    const tamble::Calendar &calendar = model_->calendar();
    const tamble::Date now = model_->now();
    // Recorded before drawing, so the next modelChanged compares against exactly these inputs.
    shown_ = current();
    const LocaleFormats formats = LocaleFormats::current();
    // 7 days gives the week chart. Every other count gives a LongChart, summed per week only at
    // exactly 90. Example: 45 draws 45 daily rows.
    QWidget *chart = days == 7
                         ? static_cast<QWidget *>(new WeekChart(model_->stats().lastWeek(now, calendar), formats, this))
                         : new LongChart(model_->stats().lastDays(days, now, calendar), days == 90, calendar, formats, this);
    if (chart_) {
        // replaceWidget hands back the layout item of the old chart, which is deleted here; the
        // old widget is deleted on the next line.
        delete layout_->replaceWidget(chart_, chart);
        delete chart_;
    } else {
        layout_->insertWidget(1, chart);
    }
    chart_ = chart;
    summary_->setText(keptTogether(summaryLine(model_->summary(days), days, model_->engine().settings)));
}

QString HistoryView::saveFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // An empty documents path, or one that is not a folder, falls back to the home folder.
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

void HistoryView::exportCSV()
{
    if (!model_)
        return;
    const qint64 days = range();
    const QString path = chooseFile_(pluralText("Vorelo history (last %lld days).csv", days, {days}));
    if (path.isEmpty())
        return;
    QString error;
    // Replaces the target in one step. The tests show that a new file follows the umask and an
    // existing file keeps its mode.
    if (!replaceFileAtomically(path, QByteArray::fromStdString(model_->csv(days)), &error, FileAccess::document)) {
        QApplication::beep();
        qWarning().noquote() << QStringLiteral("CSV export failed: ") + error;
    }
}

} // namespace vorelo
