#include "app/interface/history/HistoryView.hpp"
#include "app/interface/history/LongChart.hpp"
#include "app/interface/history/WeekChart.hpp"
#include "app/interface/tests/InterfaceFixture.hpp"
#include "tests/support/TempHome.hpp"

#include <QAbstractButton>
#include <QButtonGroup>
#include <gtest/gtest.h>

using namespace vorelo;
using namespace vorelo::testing;

namespace {

tamble::StatsSummary summary(std::int64_t active, std::int64_t breaks, std::int64_t skipped, std::int64_t goalDays,
                             double standing = 0, std::int64_t eye = 0)
{
    tamble::StatsSummary s;
    s.days = 7;
    s.activeDays = active;
    s.breaks = breaks;
    s.skipped = skipped;
    s.goalDays = goalDays;
    s.standingSeconds = standing;
    s.eyeBreaks = eye;
    return s;
}

// Captures warnings for the export's log line.
QStringList *logged = nullptr;
void capture(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (logged && type == QtWarningMsg)
        *logged << message;
}

} // namespace

TEST(HistoryView, SummaryLines)
{
    tamble::ReminderSettings plain;
    tamble::ReminderSettings eyesAndDesk;
    eyesAndDesk.eyeBreaks = true;
    eyesAndDesk.deskMode = true;
    struct Case {
        tamble::StatsSummary summary;
        const tamble::ReminderSettings &settings;
        const char *expected;
    } cases[] = {
        {summary(0, 0, 0, 0), plain, "No breaks recorded in the last 7 days yet."},
        {summary(4, 6, 2, 1), plain, "1.5 breaks a day · goal met 1 of 4 days · 25% skipped"},
        {summary(2, 0, 0, 0, 0, 5), plain, "0.0 breaks a day · goal met 0 of 2 days · 0% skipped · 5 eye breaks"},
        {summary(1, 3, 0, 0, 5400), plain, "3.0 breaks a day · goal met 0 of 1 days · 0% skipped · 1h standing"},
        {summary(1, 3, 0, 0, 3000), eyesAndDesk, "3.0 breaks a day · goal met 0 of 1 days · 0% skipped · 0 eye breaks · 0h standing"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HistoryView::summaryLine(c.summary, 7, c.settings).toStdString(), c.expected);
}

TEST(HistoryView, RangeDecidesChartAndIsStored)
{
    InterfaceFixture f;
    HistoryView view(f.model());
    EXPECT_EQ(view.range(), 7);
    EXPECT_TRUE(view.rangePicker()->button(7)->isChecked());
    auto *week = dynamic_cast<WeekChart *>(view.chart());
    ASSERT_NE(week, nullptr);
    EXPECT_EQ(week->week().size(), 7u);
    EXPECT_EQ(week->axisLabels(), (QStringList{"W", "T", "F", "S", "S", "M", "T"}));
    EXPECT_EQ(view.exportButton()->accessibleName(), "Export the last 7 days as CSV");

    view.rangePicker()->button(30)->click();
    EXPECT_EQ(f.standard.integer("history.range"), 30);
    auto *month = dynamic_cast<LongChart *>(view.chart());
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->chartRows().size(), 30u);
    EXPECT_EQ(month->accessibleName(), "Breaks per day, last 30 days");
    EXPECT_EQ(month->axisLabels()[0], "Feb 12");
    EXPECT_EQ(month->axisLabels()[10], "Feb 22");
    EXPECT_TRUE(month->axisLabels()[1].isEmpty());

    view.rangePicker()->button(90)->click();
    month = dynamic_cast<LongChart *>(view.chart());
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->accessibleName(), "Breaks per week, last 90 days");
}

TEST(HistoryView, RangeStoredFromOutsideIsUsedUnchanged)
{
    InterfaceFixture f;
    f.standard.set("history.range", qint64(45));
    HistoryView view(f.model());
    EXPECT_EQ(view.range(), 45);
    EXPECT_EQ(view.rangePicker()->checkedButton(), nullptr);
    auto *chart = dynamic_cast<LongChart *>(view.chart());
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->chartRows().size(), 45u);
    EXPECT_EQ(chart->accessibleName(), "Breaks per day, last 30 days");
    EXPECT_EQ(view.summaryText(), "No breaks recorded in the last 45 days yet.");
}

TEST(HistoryView, ExportWritesTheRangeOrReportsTheFailure)
{
    TempHome home;
    InterfaceFixture f;
    f.model().stoodUp();
    HistoryView view(f.model());
    QString proposed;
    const QString target = QString::fromStdString((home.root() / "history.csv").string());
    view.setFileChooser([&](const QString &name) {
        proposed = name;
        return target;
    });
    view.exportCSV();
    EXPECT_EQ(proposed, "Vorelo history (last 7 days).csv");
    EXPECT_EQ(readFile(home.root() / "history.csv"), f.model().csv(7));
    EXPECT_NE(f.model().csv(7).find("\n2024-03-12,1,"), std::string::npos);

    // Cancelled: nothing written, nothing logged.
    QStringList lines;
    logged = &lines;
    const auto previous = qInstallMessageHandler(capture);
    view.setFileChooser([](const QString &) { return QString(); });
    view.exportCSV();
    EXPECT_TRUE(lines.isEmpty());

    // A folder that does not exist cannot take the file.
    const auto missing = home.root() / "missing" / "history.csv";
    view.setFileChooser([&](const QString &) { return QString::fromStdString(missing.string()); });
    view.exportCSV();
    qInstallMessageHandler(previous);
    logged = nullptr;
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("CSV export failed: "));
    EXPECT_FALSE(std::filesystem::exists(missing));
}

TEST(HistoryView, RedrawsOnlyWhenWhatItShowsChanges)
{
    InterfaceFixture f;
    HistoryView view(f.model());
    view.show();
    const QWidget *chart = view.chart();
    f.tickAfter(1);
    f.tickAfter(1);
    EXPECT_EQ(view.chart(), chart) << "a tick that changes nothing draws nothing";

    f.model().stoodUp();
    EXPECT_NE(view.chart(), chart);
    EXPECT_NE(view.summaryText().indexOf("1.0 breaks a day"), -1);

    // Hidden, it waits for the next show.
    view.hide();
    chart = view.chart();
    f.model().stoodUp();
    EXPECT_EQ(view.chart(), chart);
    view.show();
    EXPECT_NE(view.chart(), chart);
    EXPECT_NE(view.summaryText().indexOf("2.0 breaks a day"), -1);
}
