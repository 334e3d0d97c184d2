#include "app/interface/history/HistoryView.hpp"
#include "app/interface/history/LongChart.hpp"
#include "app/interface/history/WeekChart.hpp"
#include "app/interface/tests/InterfaceFixture.hpp"
#include "tests/support/TempHome.hpp"

#include "app/interface/history/BarCanvas.hpp"
#include "app/interface/history/BarChart.hpp"
#include "app/style/Palette.hpp"
#include "tests/support/Palettes.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QBarSeries>
#include <QBarSet>
#include <QButtonGroup>
#include <QCategoryAxis>
#include <QChartView>
#include <QDir>
#include <QFileDialog>
#include <QTimer>
#include <QValueAxis>
#include <gtest/gtest.h>
#include <sys/stat.h>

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
        {summary(1, 3, 0, 0, 5400), plain, "3.0 breaks a day · goal met 0 of 1 day · 0% skipped · 1h standing"},
        {summary(1, 3, 0, 0, 3000), eyesAndDesk, "3.0 breaks a day · goal met 0 of 1 day · 0% skipped · 0 eye breaks · 0h standing"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(HistoryView::summaryLine(c.summary, 7, c.settings).toStdString(), c.expected);
}

TEST(HistoryView, RangeDecidesChartAndIsStored)
{
    InterfaceFixture f;
    HistoryView view(f.model());
    EXPECT_EQ(view.range(), 7);
    EXPECT_TRUE(view.rangeButton(7)->isChecked());
    auto *week = dynamic_cast<WeekChart *>(view.chart());
    ASSERT_NE(week, nullptr);
    EXPECT_EQ(week->week().size(), 7u);
    EXPECT_EQ(week->axisLabels(), (QStringList{"W", "T", "F", "S", "S", "M", "T"}));
    EXPECT_EQ(view.exportButton()->accessibleName(), "Export the last 7 days as CSV");

    view.rangeButton(30)->click();
    EXPECT_EQ(f.standard.integer("history.range"), 30);
    auto *month = dynamic_cast<LongChart *>(view.chart());
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->chartRows().size(), 30u);
    EXPECT_EQ(month->accessibleName(), "Breaks per day, last 30 days");
    EXPECT_EQ(month->axisLabels()[0], "Feb 12");
    EXPECT_EQ(month->axisLabels()[10], "Feb 22");
    EXPECT_TRUE(month->axisLabels()[1].isEmpty());

    view.rangeButton(90)->click();
    EXPECT_FALSE(view.rangeButton(30)->isChecked());
    EXPECT_TRUE(view.rangeButton(90)->isChecked());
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
    for (const qint64 days : {7, 30, 90})
        EXPECT_FALSE(view.rangeButton(days)->isChecked()) << days;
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

namespace {

mode_t modeOf(const std::filesystem::path &path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

struct ModeCase {
    const char *name;
    mode_t umask;
    mode_t existing; // 0: no file there yet
    mode_t expected;
};

class ExportModes : public ::testing::TestWithParam<ModeCase> {};

} // namespace

TEST_P(ExportModes, ANewFileFollowsTheUmaskAndAReplacedOneKeepsItsMode)
{
    const ModeCase &c = GetParam();
    TempHome home;
    const auto target = home.root() / "history.csv";
    if (c.existing) {
        writeFile(target, "old");
        ::chmod(target.c_str(), c.existing);
    }
    InterfaceFixture f;
    HistoryView view(f.model());
    view.setFileChooser([&](const QString &) { return QString::fromStdString(target.string()); });
    const mode_t saved = ::umask(c.umask);
    view.exportCSV();
    ::umask(saved);
    EXPECT_EQ(readFile(target), f.model().csv(7));
    EXPECT_EQ(modeOf(target), c.expected) << std::oct << modeOf(target);
}

INSTANTIATE_TEST_SUITE_P(Cases, ExportModes,
                         ::testing::Values(ModeCase{"newSharedUmask", 022, 0, 0644},
                                           ModeCase{"newPrivateUmask", 077, 0, 0600},
                                           ModeCase{"existingGroupReadable", 077, 0640, 0640},
                                           ModeCase{"existingWorldReadable", 022, 0664, 0664}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

TEST(HistoryView, TheSaveDialogOpensInTheDocumentsFolder)
{
    TempHome home;
    InterfaceFixture f;
    HistoryView view(f.model());
    const auto folderShown = [&] {
        QString folder, name;
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            folder = dialog->directory().absolutePath();
            name = QFileInfo(dialog->selectedFiles().value(0)).fileName();
            dialog->reject();
        });
        view.exportCSV();
        EXPECT_EQ(name, "Vorelo history (last 7 days).csv");
        return folder;
    };
    // Without a documents folder, the home folder; never the folder Vorelo was started in.
    EXPECT_EQ(folderShown(), QDir(QString::fromStdString(home.root().string())).absolutePath());
    std::filesystem::create_directories(home.root() / "Documents");
    EXPECT_EQ(folderShown(), QDir(QString::fromStdString((home.root() / "Documents").string())).absolutePath());
    EXPECT_FALSE(std::filesystem::exists(home.root() / "Documents" / "Vorelo history (last 7 days).csv"));
}

// The Qt Charts objects behind a chart's view.
QChart *chartOf(const BarChart &chart)
{
    auto *view = qobject_cast<QChartView *>(chart.view());
    return view ? view->chart() : nullptr;
}
QValueAxis *countAxis(const BarChart &chart)
{
    return qobject_cast<QValueAxis *>(chartOf(chart)->axes(Qt::Vertical).value(0));
}
QBarSet *barSet(const BarChart &chart, int index)
{
    return qobject_cast<QBarSeries *>(chartOf(chart)->series().value(0))->barSets().value(index);
}

TEST(BarChart, AxisLabelsShowWholeAtThePanelsWidth)
{
    for (const std::int64_t highest : {0, 3, 12, 150, 2400}) {
        std::vector<ChartRow> rows;
        QStringList labels;
        for (int day = 0; day < 7; ++day) {
            rows.push_back({tamble::Date{double(day * 86400)}, day == 3 ? highest : highest / 2, highest / 4});
            labels << QStringLiteral("MTWTFSS").mid(day, 1);
        }
        QWidget panel;
        panel.setFixedWidth(298); // the panel's content width
        auto *chart = new BarChart(rows, labels, &panel);
        chart->setGeometry(0, 0, 298, BarChart::chartHeight);
        panel.show();
        QCoreApplication::processEvents();
        const QStringList drawn = chart->drawnAxisLabels();
        EXPECT_FALSE(drawn.isEmpty());
        for (const QString &label : drawn) {
            EXPECT_FALSE(label.contains(QChar(0x2026)) || label.contains(QStringLiteral("...")))
                << highest << ": " << label.toStdString();
        }
        EXPECT_TRUE(drawn.contains(QStringLiteral("0"))) << highest;
        EXPECT_GE(countAxis(*chart)->max(), double(highest)) << "the tallest bar fits";
        EXPECT_TRUE(drawn.contains(QString::number(qint64(countAxis(*chart)->max())))) << highest;
    }
}

TEST(BarChart, ColoursComeFromThePaletteAndFollowIt)
{
    ScopedPalette light(lightPalette());
    BarChart chart({{tamble::Date{0}, 2, 1}}, {QStringLiteral("M")});
    chart.show();
    ASSERT_NE(chartOf(chart), nullptr) << "the bars come from the build's charts module";
    EXPECT_EQ(barSet(chart, 0)->color(), goalGreen().light());
    const QList<QAbstractAxis *> axes = chartOf(chart)->axes();
    ASSERT_EQ(axes.size(), 2);
    EXPECT_LT(axes.front()->labelsBrush().color().lightnessF(), 0.5);

    switchTheme(darkPalette());
    EXPECT_EQ(barSet(chart, 0)->color(), goalGreen().dark());
    QColor amber = holdAmber().dark();
    amber.setAlphaF(0.7f);
    EXPECT_EQ(barSet(chart, 1)->color(), amber);
    for (QAbstractAxis *axis : axes) {
        EXPECT_GT(axis->labelsBrush().color().lightnessF(), 0.5) << "labels read on the dark background";
        EXPECT_LT(axis->gridLineColor().alphaF(), 0.2) << "grid lines stay faint";
    }
}

TEST(BarChart, WithoutItsChartsModuleOnlyTheLegendShows)
{
    QString error;
    EXPECT_EQ(BarCanvas::load(&error, QDir::temp().filePath(QStringLiteral("no-such-module-folder"))), nullptr);
    EXPECT_FALSE(error.isEmpty());
    ScopedPalette light(lightPalette());
    BarChart chart({{tamble::Date{0}, 2, 1}}, {QStringLiteral("M")}, static_cast<const BarCanvas *>(nullptr));
    chart.show();
    switchTheme(darkPalette());
    EXPECT_EQ(chart.view(), nullptr);
    EXPECT_EQ(chart.height(), BarChart::chartHeight);
    EXPECT_TRUE(chart.drawnAxisLabels().isEmpty());
    EXPECT_EQ(chart.findChildren<QWidget *>(QStringLiteral("legendKey")).size(), 2);
}
