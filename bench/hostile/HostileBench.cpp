// What damaged and hostile input costs: a pathological calendar (500 rules stepping every second
// since 1970), absurd event lengths, the first query after a long suspend, and a 100 MB suite file
// that is refused. Each must stay within a few milliseconds.
#include "app/controller/BusyDetector.hpp"
#include "platform/calendar/ical/ICalEventStore.hpp"
#include "platform/calendar/ical/ICalSources.hpp"
#include "platform/calendar/ical/ICalendarFile.hpp"
#include "platform/defaults/file/FileDefaults.hpp"
#include "platform/defaults/test/MemoryDefaults.hpp"
#include "widget/host/ReadOnlySuite.hpp"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

using namespace vorelo;
namespace fs = std::filesystem;

namespace {

const QString pathological = QStringLiteral(VORELO_SOURCE_DIR "/platform/calendar/tests/fixtures/pathological.ics");
// 2024-04-04 08:30 UTC, during the fixture's meeting.
constexpr std::time_t meetingTime = 1712219400;

// One query of the calendar thread, 5 s after the last, as the busy check asks while a reminder waits.
void BM_PathologicalCalendar_Query(benchmark::State &state)
{
    ICalSources calendars("UTC");
    std::time_t now = meetingTime;
    calendars.events({pathological}, now - 60, now + 60); // read and parsed once
    long steps = 0;
    for (auto _ : state) {
        now += 5;
        benchmark::DoNotOptimize(calendars.events({pathological}, now - 60, now + 60 + ICalEventStore::preparedAheadSeconds));
        steps += calendars.lastSteps();
    }
    state.counters["steps/query"] = benchmark::Counter(double(steps) / double(state.iterations()));
}
BENCHMARK(BM_PathologicalCalendar_Query)->Unit(benchmark::kMillisecond);

// What the main thread pays for an uncached busy check against the same calendar.
void BM_PathologicalCalendar_BusyCheck(benchmark::State &state)
{
    MemoryDefaults defaults;
    BusyDetector::Probes p;
    p.events = std::make_unique<ICalEventStore>(defaults, [](auto done) { done(QStringList{pathological}); }, "UTC");
    ICalEventStore *store = static_cast<ICalEventStore *>(p.events.get());
    BusyDetector detector(std::move(p));
    detector.requestCalendarAccess([](bool) {});
    tamble::ReminderSettings settings;
    settings.holdDuringMeetings = false;
    settings.holdDuringCalendarEvents = true;
    tamble::Date now = tamble::Date::fromUnix(double(meetingTime));
    store->events(now, now);
    store->waitUntilPrepared(std::chrono::seconds(60));
    for (auto _ : state) {
        benchmark::DoNotOptimize(detector.busyReason(settings, now));
        now = now + BusyDetector::cacheSeconds;
    }
}
BENCHMARK(BM_PathologicalCalendar_BusyCheck)->Unit(benchmark::kMicrosecond);

std::string fixture(const char *name)
{
    std::ifstream in(std::string(VORELO_SOURCE_DIR "/platform/calendar/tests/fixtures/") + name);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A damaged export whose durations run to the year 3.5 million, parsed and asked about once.
void BM_AbsurdDurations_ParseAndQuery(benchmark::State &state)
{
    const std::string text = fixture("absurd-duration.ics");
    for (auto _ : state) {
        ICalendarFile file(text, "UTC");
        std::vector<CalendarEvent> found;
        file.appendEvents(meetingTime - 60, meetingTime + 60, found);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_AbsurdDurations_ParseAndQuery)->Unit(benchmark::kMillisecond);

// The first query after a suspend of two years, over daily and seven-hourly series.
void BM_SuspendOfTwoYears_FirstQuery(benchmark::State &state)
{
    const std::string text = fixture("suspend.ics");
    long steps = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ICalendarFile file(text, "Europe/Madrid");
        std::vector<CalendarEvent> found;
        file.appendEvents(meetingTime - 60, meetingTime + 60, found);
        state.ResumeTiming();
        const std::time_t later = meetingTime + 2 * 365 * 86400;
        steps += file.appendEvents(later - 60, later + 60 + ICalEventStore::preparedAheadSeconds, found);
        benchmark::DoNotOptimize(found);
    }
    state.counters["steps/query"] = benchmark::Counter(double(steps) / double(state.iterations()));
}
BENCHMARK(BM_SuspendOfTwoYears_FirstQuery)->Unit(benchmark::kMicrosecond);

// A valid suite of 100 MB where defaults.json should be; removed when the program ends.
struct HugeSuite {
    HugeSuite() : folder(fs::temp_directory_path() / ("vorelo-bench-huge-" + std::to_string(::getpid())))
    {
        fs::create_directories(folder);
        std::ofstream out(folder / "defaults.json");
        out << "{\"filler\": {\"string\": \"";
        const std::string block(1 << 20, 'x');
        for (int i = 0; i < 100; ++i)
            out << block;
        out << "\"}}\n";
    }
    ~HugeSuite() { fs::remove_all(folder); }
    fs::path folder;
};

fs::path hugeSuite()
{
    static const HugeSuite suite;
    return suite.folder / "defaults.json";
}

// The suite's file watcher needs an application object.
void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench_hostile";
    static char *argv[] = {name, nullptr};
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    // Each refusal is logged; thousands of runs would bury the figures.
    QLoggingCategory::setFilterRules(QStringLiteral("vorelo.defaults.warning=false"));
}

// Opening the suite (refused, left alone) and one change (kept in memory, reported).
void BM_RefusedSuite100MB_OpenAndChange(benchmark::State &state)
{
    ensureApplication();
    const QString path = QString::fromStdString(hugeSuite().string());
    for (auto _ : state) {
        FileDefaults suite(path);
        suite.set(QStringLiteral("onboarded"), true);
        benchmark::DoNotOptimize(suite.saveProblem());
    }
}
BENCHMARK(BM_RefusedSuite100MB_OpenAndChange)->Unit(benchmark::kMillisecond);

// The widget's reader meeting the same file.
void BM_RefusedSuite100MB_WidgetReader(benchmark::State &state)
{
    const QString path = QString::fromStdString(hugeSuite().string());
    for (auto _ : state)
        benchmark::DoNotOptimize(ReadOnlySuite::openFile(path));
}
BENCHMARK(BM_RefusedSuite100MB_WidgetReader)->Unit(benchmark::kMicrosecond);

} // namespace
