// What damaged and hostile input costs: a pathological calendar (500 rules stepping every second
// since 1970), absurd event lengths, the first query after a long suspend, zones changing every week
// since the year 1, rules for the 30th of February, rules only libical follows, a valid megabyte of
// zones from 1601 used in the year 2500, and a 100 MB suite file that is refused. Each must stay
// within a few milliseconds (a megabyte of calendar within a second and 64 MB); a rule only libical
// follows that never occurs costs one search up to libical's own limit, and a query starts only a
// few of those.
#include "FarFutureCalendar.hpp"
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
#include <cstring>
#include <malloc.h>
#include <sys/wait.h>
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
    p.events = std::make_unique<ICalEventStore>(
        defaults, [](const QStringList &, auto done) { done(QStringList{pathological}); }, "UTC");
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

// Zones that change every Sunday since the year 1, each used by an event (60 make 17.6 KB).
std::string zonesFromYearOne(int zones, int copy = 0)
{
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//hostile zones//EN\r\n";
    for (int i = 0; i < zones; ++i) {
        const std::string id = "Weekly Zone " + std::to_string(i);
        const std::string uid = std::to_string(copy) + "-" + std::to_string(i);
        text += "BEGIN:VTIMEZONE\r\nTZID:" + id +
                "\r\nBEGIN:STANDARD\r\nDTSTART:00010101T000000\r\nRRULE:FREQ=YEARLY;BYDAY=SU\r\n"
                "TZOFFSETFROM:+0100\r\nTZOFFSETTO:+0000\r\nEND:STANDARD\r\nEND:VTIMEZONE\r\n";
        text += "BEGIN:VEVENT\r\nUID:zone-" + uid + "@bench\r\nDTSTAMP:20240101T000000Z\r\nDTSTART;TZID=" +
                id + ":20240404T100000\r\nDTEND;TZID=" + id + ":20240404T110000\r\nSUMMARY:Meeting\r\nEND:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

// Daily events on the 30th of February (20 make 3.3 KB).
std::string februaryThirtieth(int events, int copy = 0)
{
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//hostile rules//EN\r\n";
    for (int i = 0; i < events; ++i)
        text += "BEGIN:VEVENT\r\nUID:feb30-" + std::to_string(copy) + "-" + std::to_string(i) +
                "@bench\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:20240404T100000Z\r\nDTEND:20240404T110000Z\r\n"
                "RRULE:FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30;COUNT=5\r\nEND:VEVENT\r\n";
    return text + "END:VCALENDAR\r\n";
}

// Rules only libical follows, a third each: week numbers that occur every year, a daily rule on the
// 31st of February moved forward (looked for day by day as far as its iterator's end), and week
// numbers in a month they never reach (looked for up to libical's own limit). 30 make 4.3 KB.
std::string unmodelledRules(int events)
{
    static const char *rules[] = {"FREQ=YEARLY;BYWEEKNO=14;BYDAY=TH", "FREQ=DAILY;BYMONTH=2;BYMONTHDAY=31;SKIP=FORWARD",
                                  "FREQ=YEARLY;BYWEEKNO=1;BYMONTH=6;BYDAY=MO"};
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//bench//hostile rules//EN\r\n";
    for (int i = 0; i < events; ++i)
        text += "BEGIN:VEVENT\r\nUID:unmodelled-" + std::to_string(i) +
                "@bench\r\nDTSTAMP:20240101T000000Z\r\nDTSTART:20240404T080000Z\r\nDTEND:20240404T090000Z\r\nRRULE:" +
                rules[i % 3] + "\r\nEND:VEVENT\r\n";
    return text + "END:VCALENDAR\r\n";
}

// Both, over and over, to 1 MB.
std::string megabyteOfBoth()
{
    std::string text;
    for (int copy = 0; text.size() < 1000000; ++copy)
        text += zonesFromYearOne(60, copy) + februaryThirtieth(20, copy);
    return text;
}

// kB of the process's resident memory: now, and at its peak since the peak was last reset.
long residentKb(const char *field)
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (line.rfind(field, 0) == 0)
            return std::stol(line.substr(std::strlen(field)));
    return 0;
}

// The memory reading `text` and asking it once takes at its peak (MB), measured in a child process
// so that nothing earlier (or cached by libical) counts.
double peakMegabytes(const std::string &text)
{
    int out[2];
    if (::pipe(out) != 0)
        return -1;
    const pid_t child = ::fork();
    if (child == 0) {
        ::malloc_trim(0); // memory freed earlier is not counted as reused
        std::ofstream("/proc/self/clear_refs") << "5"; // resets the peak
        const long before = residentKb("VmRSS:");
        {
            ICalendarFile file(text, "UTC");
            std::vector<CalendarEvent> found;
            file.appendEvents(meetingTime - 60, meetingTime + 60 + ICalEventStore::preparedAheadSeconds, found);
        }
        const double grown = double(residentKb("VmHWM:") - before) / 1024.0;
        (void)!::write(out[1], &grown, sizeof grown);
        ::_exit(0);
    }
    double grown = -1;
    ::close(out[1]);
    (void)!::read(out[0], &grown, sizeof grown);
    ::close(out[0]);
    ::waitpid(child, nullptr, 0);
    return grown;
}

// A hostile file read and asked about for the first time, as when it is chosen or changes.
void hostileFirstQuery(benchmark::State &state, const std::string &text)
{
    long steps = 0;
    for (auto _ : state) {
        ICalendarFile file(text, "UTC");
        std::vector<CalendarEvent> found;
        steps += file.appendEvents(meetingTime - 60, meetingTime + 60 + ICalEventStore::preparedAheadSeconds, found);
        benchmark::DoNotOptimize(found);
    }
    state.counters["kB"] = double(text.size()) / 1000.0;
    state.counters["steps/query"] = benchmark::Counter(double(steps) / double(state.iterations()));
    state.counters["peak MB"] = peakMegabytes(text);
}

// A query 5 s after the last on the same parsed file.
void hostileLaterQuery(benchmark::State &state, const std::string &text)
{
    ICalendarFile file(text, "UTC");
    std::time_t now = meetingTime;
    std::vector<CalendarEvent> found;
    file.appendEvents(now - 60, now + 60 + ICalEventStore::preparedAheadSeconds, found);
    long steps = 0;
    for (auto _ : state) {
        now += 5;
        found.clear();
        steps += file.appendEvents(now - 60, now + 60 + ICalEventStore::preparedAheadSeconds, found);
        benchmark::DoNotOptimize(found);
    }
    state.counters["steps/query"] = benchmark::Counter(double(steps) / double(state.iterations()));
}

void BM_ZonesFromYearOne60_FirstQuery(benchmark::State &state) { hostileFirstQuery(state, zonesFromYearOne(60)); }
BENCHMARK(BM_ZonesFromYearOne60_FirstQuery)->Unit(benchmark::kMillisecond);
void BM_ZonesFromYearOne60_LaterQuery(benchmark::State &state) { hostileLaterQuery(state, zonesFromYearOne(60)); }
BENCHMARK(BM_ZonesFromYearOne60_LaterQuery)->Unit(benchmark::kMicrosecond);
void BM_February30th20_FirstQuery(benchmark::State &state) { hostileFirstQuery(state, februaryThirtieth(20)); }
BENCHMARK(BM_February30th20_FirstQuery)->Unit(benchmark::kMillisecond);
void BM_February30th20_LaterQuery(benchmark::State &state) { hostileLaterQuery(state, februaryThirtieth(20)); }
BENCHMARK(BM_February30th20_LaterQuery)->Unit(benchmark::kMicrosecond);
void BM_UnmodelledRules30_FirstQuery(benchmark::State &state) { hostileFirstQuery(state, unmodelledRules(30)); }
BENCHMARK(BM_UnmodelledRules30_FirstQuery)->Unit(benchmark::kMillisecond);
void BM_UnmodelledRules30_LaterQuery(benchmark::State &state) { hostileLaterQuery(state, unmodelledRules(30)); }
BENCHMARK(BM_UnmodelledRules30_LaterQuery)->Unit(benchmark::kMicrosecond);
void BM_MegabyteOfBoth_FirstQuery(benchmark::State &state) { hostileFirstQuery(state, megabyteOfBoth()); }
BENCHMARK(BM_MegabyteOfBoth_FirstQuery)->Unit(benchmark::kMillisecond);
void BM_MegabyteOfBoth_LaterQuery(benchmark::State &state) { hostileLaterQuery(state, megabyteOfBoth()); }
BENCHMARK(BM_MegabyteOfBoth_LaterQuery)->Unit(benchmark::kMicrosecond);

// 2,000 zones from 1601 and an event in each in the year 2500, beside a meeting now (1 MB).
void BM_FarFutureMegabyte_FirstQuery(benchmark::State &state)
{
    hostileFirstQuery(state, bench::farFutureCalendar(meetingTime));
}
BENCHMARK(BM_FarFutureMegabyte_FirstQuery)->Unit(benchmark::kMillisecond);
void BM_FarFutureMegabyte_LaterQuery(benchmark::State &state)
{
    hostileLaterQuery(state, bench::farFutureCalendar(meetingTime));
}
BENCHMARK(BM_FarFutureMegabyte_LaterQuery)->Unit(benchmark::kMicrosecond);

// The same zones with their events on the day of the meeting: each zone is worked out around now.
void BM_OutlookZonesMegabyteToday_FirstQuery(benchmark::State &state)
{
    hostileFirstQuery(state, bench::farFutureCalendar(meetingTime, "20240404"));
}
BENCHMARK(BM_OutlookZonesMegabyteToday_FirstQuery)->Unit(benchmark::kMillisecond);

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
