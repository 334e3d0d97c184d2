/*
 * Tests the history block through an InterfaceFixture: the summary wording, how the stored range
 * picks and names the chart, CSV export with cancellation, failure logging and file modes, skipped
 * redraws while nothing changes or the view is hidden, and where the save dialog opens. The
 * BarChart tests render a chart into images and inspect pixels. Axis labels must show whole at the
 * panel's width for any count up to the int64 maximum. Colours must follow a palette switch. Bars
 * and rules must land on whole device pixels at several scale factors. A message handler collects
 * warnings so the export's single failure line can be counted.
 */
#include "app/interface/history/HistoryView.hpp"
#include "app/interface/history/LongChart.hpp"
#include "app/interface/history/WeekChart.hpp"
#include "app/interface/tests/InterfaceFixture.hpp"
#include "tests/support/TempHome.hpp"

#include "app/interface/history/BarChart.hpp"
#include "app/style/Palette.hpp"
#include "tests/support/Palettes.hpp"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QTimer>
#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

using namespace vorelo;
using namespace vorelo::testing;

namespace {

// Builds a summary over 7 days; standing seconds and eye breaks default to zero. Example:
// summary(4, 6, 2, 1) is four active days, six breaks, two skipped and one day with the goal met.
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
// Keeps only warnings, and only while logged points at a list; every other message is dropped.
void capture(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (logged && type == QtWarningMsg)
        *logged << message;
}

} // namespace

// The cases cover each optional part. Eye breaks show with plain settings once any were counted,
// and standing shows once any seconds were counted. Both show at zero once the settings turn them
// on, and 3000 seconds truncates to 0h.
TEST(HistoryView, SummaryLines)
{
    tamble::ReminderSettings plain;
    tamble::ReminderSettings eyesAndDesk;
    eyesAndDesk.eyeBreaks = true;
    eyesAndDesk.deskMode = true;
    struct Case {
        tamble::StatsSummary summary;
        // A reference to one of the two local settings, which outlive the array.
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

// With no stored range the view starts at 7 with the week chart. The clicks then store 30 and 90
// through setRange, each swapping the chart.
TEST(HistoryView, RangeDecidesChartAndIsStored)
{
    InterfaceFixture f;
    HistoryView view(f.model());
    EXPECT_EQ(view.range(), 7);
    EXPECT_TRUE(view.rangeButton(7)->isChecked());
    auto *week = dynamic_cast<WeekChart *>(view.chart());
    ASSERT_NE(week, nullptr);
    EXPECT_EQ(week->week().size(), 7u);
    // Seven narrow weekdays in the fixture's day order; repeated letters stay as they are here.
    EXPECT_EQ(week->axisLabels(), (QStringList{"W", "T", "F", "S", "S", "M", "T"}));
    EXPECT_EQ(view.exportButton()->accessibleName(), "Export the last 7 days as CSV");

    view.rangeButton(30)->click();
    EXPECT_EQ(f.standard.integer("history.range"), 30);
    auto *month = dynamic_cast<LongChart *>(view.chart());
    ASSERT_NE(month, nullptr);
    // 30 days give 30 daily rows, not weekly sums.
    EXPECT_EQ(month->chartRows().size(), 30u);
    EXPECT_EQ(month->accessibleName(), "Breaks per day, last 30 days");
    EXPECT_EQ(month->axisLabels()[0], "Feb 12");
    EXPECT_EQ(month->axisLabels()[10], "Feb 22");
    // Only rows 0, 10 and 20 of 30 carry a date, so row 1 is blank.
    EXPECT_TRUE(month->axisLabels()[1].isEmpty());

    view.rangeButton(90)->click();
    // Clicking another segment unchecks the previous one, even without a button group.
    EXPECT_FALSE(view.rangeButton(30)->isChecked());
    EXPECT_TRUE(view.rangeButton(90)->isChecked());
    month = dynamic_cast<LongChart *>(view.chart());
    ASSERT_NE(month, nullptr);
    EXPECT_EQ(month->accessibleName(), "Breaks per week, last 90 days");
}

// 45 is stored directly, bypassing the segments. No segment is checked, 45 daily rows are drawn,
// and the empty history's sentence carries the stored count.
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
    // stoodUp records one break, so the written CSV holds a data row.
    f.model().stoodUp();
    HistoryView view(f.model());
    QString proposed;
    const QString target = QString::fromStdString((home.root() / "history.csv").string());
    view.setFileChooser([&](const QString &name) {
        proposed = name;
        return target;
    });
    view.exportCSV();
    // The proposed name carries the current range.
    EXPECT_EQ(proposed, "Vorelo history (last 7 days).csv");
    EXPECT_EQ(readFile(home.root() / "history.csv"), f.model().csv(7));
    EXPECT_NE(f.model().csv(7).find("\n2024-03-12,1,"), std::string::npos);

    // Cancelled: nothing written, nothing logged.
    QStringList lines;
    logged = &lines;
    // Installed before the cancelled and the failing export. It is restored before the assertions,
    // so a failing ASSERT cannot return while logged still points at this local list.
    const auto previous = qInstallMessageHandler(capture);
    view.setFileChooser([](const QString &) { return QString(); });
    view.exportCSV();
    EXPECT_TRUE(lines.isEmpty());

    // A folder that does not exist cannot take the file.
    const auto missing = home.root() / "missing" / "history.csv";
    // The parent folder does not exist, so the write fails: one warning line, and no file is
    // created.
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
    // Each tick reaches modelChanged. An unchanged chart pointer shows that no rebuild happened.
    f.tickAfter(1);
    f.tickAfter(1);
    EXPECT_EQ(view.chart(), chart) << "a tick that changes nothing draws nothing";

    // A recorded break changes the stats, so a visible view redraws at once.
    f.model().stoodUp();
    EXPECT_NE(view.chart(), chart);
    EXPECT_NE(view.summaryText().indexOf("1.0 breaks a day"), -1);

    // Hidden, it waits for the next show.
    view.hide();
    // While hidden, the change only marks the view stale; showing it rebuilds.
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
    // Permission bits only, or 0 when stat fails, as for a missing file.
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
    // The umask is changed only around exportCSV and restored right after, so later tests keep the
    // process's own.
    const mode_t saved = ::umask(c.umask);
    view.exportCSV();
    ::umask(saved);
    EXPECT_EQ(readFile(target), f.model().csv(7));
    EXPECT_EQ(modeOf(target), c.expected) << std::oct << modeOf(target);
}

// For a new file, 022 gives 0644 and 077 gives 0600. An existing file keeps 0640 or 0664 whatever
// the umask.
INSTANTIATE_TEST_SUITE_P(Cases, ExportModes,
                         ::testing::Values(ModeCase{"newSharedUmask", 022, 0, 0644},
                                           ModeCase{"newPrivateUmask", 077, 0, 0600},
                                           ModeCase{"existingGroupReadable", 077, 0640, 0640},
                                           ModeCase{"existingWorldReadable", 022, 0664, 0664}),
                         [](const auto &testCase) { return std::string(testCase.param.name); });

// exec blocks in the dialog's own loop. A zero-delay timer queued before exportCSV fires inside
// that loop, reads the folder and the proposed file name, then rejects the dialog so nothing is
// written.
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
    // Once a Documents folder exists under the temporary home, the dialog opens there instead.
    std::filesystem::create_directories(home.root() / "Documents");
    EXPECT_EQ(folderShown(), QDir(QString::fromStdString((home.root() / "Documents").string())).absolutePath());
    EXPECT_FALSE(std::filesystem::exists(home.root() / "Documents" / "Vorelo history (last 7 days).csv"));
}

namespace {

// What a chart's bar view paints, on a transparent ground, at a device pixel ratio.
QImage drawn(const BarChart &chart, qreal ratio = 1)
{
    // The size is multiplied by the ratio and the ratio is set on the image, so logical
    // coordinates stay the chart's. Example: 298 wide at 1.5 is 447 device pixels.
    QImage image(chart.view()->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    chart.view()->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    // Converted out of premultiplied form, so pixelColor reports plain channel values.
    return image.convertToFormat(QImage::Format_ARGB32);
}

// Each channel, alpha included, may differ by at most slack.
bool near(QColor a, QColor b, int slack = 2)
{
    return std::abs(a.red() - b.red()) <= slack && std::abs(a.green() - b.green()) <= slack &&
           std::abs(a.blue() - b.blue()) <= slack && std::abs(a.alpha() - b.alpha()) <= slack;
}

// The pixels of one colour, by column: how many in each.
std::vector<int> columnsOf(const QImage &image, QColor colour)
{
    // One count per column, which gives each bar's height in pixels.
    std::vector<int> out(size_t(image.width()), 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (near(image.pixelColor(x, y), colour))
                ++out[size_t(x)];
    return out;
}

// The rows a faint rule crosses: most of the row lightly covered, nothing there fully.
std::vector<int> ruleRows(const QImage &image)
{
    std::vector<int> out;
    for (int y = 0; y < image.height(); ++y) {
        int faint = 0;
        for (int x = 0; x < image.width(); ++x) {
            const int alpha = image.pixelColor(x, y).alpha();
            // Faint means alpha above 0 and below 0.2 of 255, that is below 51.
            faint += alpha > 0 && alpha < 0.2 * 255;
        }
        // More than three fifths of the row must be faint. Example: at 298 wide that is at least
        // 179 pixels.
        if (faint > image.width() * 3 / 5)
            out.push_back(y);
    }
    return out;
}

// The pixels of neither bar colour that are more than a faint rule: the label texts.
std::vector<QColor> textPixels(const QImage &image, const std::vector<QColor> &bars)
{
    std::vector<QColor> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Alpha above 80 drops faint rules and blended fringes. A tolerance of 40 keeps bar
            // pixels and their edges out of the text.
            if (c.alpha() > 80 && std::none_of(bars.begin(), bars.end(), [&](QColor bar) { return near(c, bar, 40); }))
                out.push_back(c);
        }
    return out;
}

QColor withAlpha(QColor colour, double alpha)
{
    colour.setAlphaF(float(alpha));
    return colour;
}

} // namespace

// Each shape is tried with highest counts from 0 up to the int64 maximum. The drawn labels must
// include every marked label, the 0 tick and a top tick at least the tallest bar, and none may be
// shortened with an ellipsis.
TEST(BarChart, AxisLabelsShowWholeAtThePanelsWidth)
{
    // The week's narrow weekdays, and the three dates of a month's days and of three months' weeks.
    struct Shape {
        int rows;
        std::vector<std::pair<int, QString>> labels;
    } shapes[] = {
        {7, {{0, "M"}, {1, "T"}, {2, "W"}, {3, "T"}, {4, "F"}, {5, "S"}, {6, "S"}}},
        {30, {{0, "Feb 12"}, {10, "Feb 22"}, {20, "Mar 3"}}},
        {13, {{0, "Dec 10"}, {4, "Jan 7"}, {8, "Feb 11"}}},
    };
    for (const Shape &shape : shapes) {
        // The largest count only a damaged history holds.
        for (const std::int64_t highest : {std::int64_t(0), std::int64_t(3), std::int64_t(12), std::int64_t(150),
                                           std::int64_t(2400), std::numeric_limits<std::int64_t>::max()}) {
            std::vector<ChartRow> rows;
            QStringList labels;
            for (int row = 0; row < shape.rows; ++row) {
                // Row 3 holds the highest count, the others half of it, and skipped is a quarter;
                // the dates are just whole days counted from zero.
                rows.push_back({tamble::Date{double(row * 86400)}, row == 3 ? highest : highest / 2, highest / 4});
                labels << QString();
            }
            for (const auto &[row, label] : shape.labels)
                labels[row] = label;
            QWidget panel;
            panel.setFixedWidth(298); // the panel's content width
            auto *chart = new BarChart(rows, labels, &panel);
            chart->setGeometry(0, 0, 298, BarChart::chartHeight);
            panel.show();
            QCoreApplication::processEvents();
            const QStringList drawn = chart->drawnAxisLabels();
            for (const QString &label : drawn) {
                // 0x2026 is the one-character ellipsis; three dots are checked as well.
                EXPECT_FALSE(label.contains(QChar(0x2026)) || label.contains(QStringLiteral("...")))
                    << highest << ": " << label.toStdString();
            }
            for (const auto &[row, label] : shape.labels)
                EXPECT_TRUE(drawn.contains(label)) << shape.rows << " rows, " << highest << ": " << label.toStdString();
            EXPECT_TRUE(drawn.contains(QStringLiteral("0"))) << highest;
            double top = -1;
            for (const QString &label : drawn)
                top = std::max(top, label.toDouble());
            EXPECT_GE(top, double(highest)) << "the tallest bar fits under the top count";
        }
    }
}

// Draws under the light palette, then again after a switch to the dark one. Every light green
// pixel must be gone, and the label text must turn from dark to light.
TEST(BarChart, ColoursComeFromThePaletteAndFollowIt)
{
    ScopedPalette light(lightPalette());
    BarChart chart({{tamble::Date{0}, 2, 1}}, {QStringLiteral("M")});
    chart.resize(298, BarChart::chartHeight);
    chart.show();
    QCoreApplication::processEvents();
    QImage image = drawn(chart);
    EXPECT_GT(std::ranges::max(columnsOf(image, goalGreen().light())), 0);
    // The test expects skipped bars as the amber at 0.7 alpha, so that blend counts as a bar
    // colour, not as text.
    std::vector<QColor> texts = textPixels(image, {goalGreen().light(), withAlpha(holdAmber().light(), 0.7)});
    ASSERT_FALSE(texts.empty());
    for (const QColor &c : texts)
        ASSERT_LT(c.lightnessF(), 0.5) << "labels read on the light background";
    EXPECT_EQ(ruleRows(image).size(), 3u) << "faint rules at 0, 1 and 2";

    switchTheme(darkPalette());
    image = drawn(chart);
    EXPECT_EQ(std::ranges::max(columnsOf(image, goalGreen().light())), 0) << "nothing of the light theme is left";
    EXPECT_GT(std::ranges::max(columnsOf(image, goalGreen().dark())), 0);
    EXPECT_GT(std::ranges::max(columnsOf(image, withAlpha(holdAmber().dark(), 0.7))), 0);
    texts = textPixels(image, {goalGreen().dark(), withAlpha(holdAmber().dark(), 0.7)});
    ASSERT_FALSE(texts.empty());
    for (const QColor &c : texts)
        ASSERT_GT(c.lightnessF(), 0.5) << "labels read on the dark background";
    EXPECT_EQ(ruleRows(image).size(), 3u) << "the rules stay faint";
}

// Bars and rules on whole device pixels at every scale, the bars of a month all equally wide, the
// tallest reaching the top rule and the others in proportion, all standing on the zero rule.
TEST(BarChart, BarsAreSharpAndInScaleAtEveryPixelRatio)
{
    ScopedPalette light(lightPalette());
    std::vector<ChartRow> month;
    for (int day = 0; day < 30; ++day)
        month.push_back({tamble::Date{day * 86400.0}, day % 2 ? 2 : 4, 0});
    BarChart chart(month, {QStringLiteral("Feb 12")});
    chart.resize(298, BarChart::chartHeight);
    chart.show();
    QCoreApplication::processEvents();
    const QColor green = goalGreen().light();
    for (const qreal ratio : {1.0, 1.25, 1.5, 2.0, 3.0}) {
        const QImage image = drawn(chart, ratio);
        // Any pixel of the bars' hue is a whole bar pixel, never a blended edge.
        int bars = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // Matches the hue without alpha, then requires full alpha, so any partly covered
                // edge pixel fails.
                if (c.alpha() > 0 && near(QColor(c.red(), c.green(), c.blue()), green, 8)) {
                    ASSERT_EQ(c.alpha(), 255) << ratio << " at " << x << "," << y;
                    ++bars;
                }
            }
        ASSERT_GT(bars, 0) << ratio;

        // Bars of 4 and of 2 in turn, all equally wide.
        const std::vector<int> columns = columnsOf(image, green);
        std::vector<std::pair<int, int>> runs; // height, width
        // Groups adjacent columns of equal green count into runs; each bar should be exactly one
        // run, of its height and width.
        for (size_t x = 0; x < columns.size(); ++x) {
            if (columns[x] == 0)
                continue;
            if (x > 0 && columns[x - 1] == columns[x])
                ++runs.back().second;
            else
                runs.push_back({columns[x], 1});
        }
        ASSERT_EQ(runs.size(), month.size()) << ratio;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].second, runs[0].second) << ratio << ", bar " << i;
            // Odd bars hold 2 against 4, so half the first bar's height, within one pixel.
            EXPECT_NEAR(runs[i].first, runs[0].first / (i % 2 ? 2 : 1), 1) << ratio << ", bar " << i;
        }

        // Three rules (0, 2, 4), each one logical pixel in whole device pixels; the tall bar
        // spans from the top rule to the zero rule.
        const std::vector<int> rows = ruleRows(image);
        // Example: a rule is 1 device pixel thick at 1.25, rounds to 2 at 1.5, and is 3 at 3.0.
        const int thick = std::max(1, int(std::lround(ratio)));
        ASSERT_EQ(rows.size(), size_t(3 * thick)) << ratio;
        int tallTop = image.height();
        // The first row from the top with any green pixel is the top of the tallest bars.
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width() && tallTop == image.height(); ++x)
                if (near(image.pixelColor(x, y), green))
                    tallTop = y;
        EXPECT_LE(std::abs(tallTop - rows.front()), thick) << ratio;
        // The tall bar's top plus its height must meet the last rule, the zero line, within one
        // rule thickness.
        EXPECT_LE(std::abs(tallTop + runs[0].first - rows.back()), thick) << ratio;
    }
}
