#pragma once
// moc cannot parse the standard library headers that the kit's JSON pulls in.
#ifndef Q_MOC_RUN
#include "kit/ReminderSettings.hpp"
#include "kit/Stats.hpp"
#include "kit/StatsSummary.hpp"
#endif

#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QAbstractButton;
class QLabel;
class QVBoxLayout;

namespace vorelo {

class ReminderModel;

// The history block of the Today tab: the range picker with the export button, the chart of the
// range and its summary line. The range is kept in the standard suite under "history.range".
class HistoryView : public QWidget {
    Q_OBJECT
public:
    static constexpr const char *rangeKey = "history.range";
    static constexpr qint64 defaultRange = 7;

    explicit HistoryView(ReminderModel &model, QWidget *parent = nullptr);

    // Days shown and exported: the stored range, 7 when none is stored.
    qint64 range() const;
    void setRange(qint64 days);

    static QString summaryLine(const tamble::StatsSummary &summary, qint64 range, const tamble::ReminderSettings &settings);

    // Asks where to save the range as CSV and writes it there in one replacing step. A failed write
    // beeps and logs one line; a cancelled choice does nothing.
    void exportCSV();
    // Where the save dialog opens: the user's documents folder, else the home folder.
    static QString saveFolder();
    // Where to save: the chosen path, or empty when cancelled. Tests replace the save dialog.
    using FileChooser = std::function<QString(const QString &proposedName)>;
    void setFileChooser(FileChooser chooser) { chooseFile_ = std::move(chooser); }

    QWidget *chart() const { return chart_; }
    // The summary shown, with plain spaces.
    QString summaryText() const;
    QAbstractButton *exportButton() const { return exportButton_; }
    // The range picker's button of this many days, or null.
    QAbstractButton *rangeButton(qint64 days) const;

protected:
    void showEvent(QShowEvent *event) override;

private:
    // What the chart and summary are drawn from; equal inputs draw the same block.
    struct Shown {
        qint64 range = 0;
        double day = 0;
        tamble::Stats stats;
        tamble::ReminderSettings settings;
        bool operator==(const Shown &) const = default;
    };
    Shown current() const;
    // The controller announces its engine every tick: redraw only a visible block, and only when
    // what it shows changed.
    void modelChanged();
    void rebuild();

    QPointer<ReminderModel> model_;
    QVBoxLayout *layout_ = nullptr;
    std::vector<std::pair<qint64, QAbstractButton *>> rangeButtons_;
    QAbstractButton *exportButton_ = nullptr;
    QWidget *chart_ = nullptr;
    QLabel *summary_ = nullptr;
    FileChooser chooseFile_;
    std::optional<Shown> shown_;
    bool stale_ = false;
};

} // namespace vorelo
