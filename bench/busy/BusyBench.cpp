// Cost of one uncached busy check: on this machine, on a large fake process tree, and against a
// folder of 2,000 calendar events.
#include "app/controller/BusyDetector.hpp"
#include "platform/calendar/ical/ICalEventStore.hpp"
#include "platform/camera/v4l/V4lCameraProbe.hpp"
#include "platform/defaults/test/MemoryDefaults.hpp"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace vorelo;
namespace fs = std::filesystem;

namespace {

fs::path scratch(const char *name)
{
    const fs::path p = fs::temp_directory_path() / (std::string("vorelo-bench-") + name + "-" + std::to_string(::getpid()));
    fs::remove_all(p);
    fs::create_directories(p);
    return p;
}

void write(const fs::path &path, const std::string &text)
{
    fs::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

tamble::ReminderSettings bothHolds()
{
    tamble::ReminderSettings s;
    s.holdDuringCalendarEvents = true;
    return s;
}

// Every iteration asks for a time 5 s after the last, so no answer comes from the cache.
void runUncached(benchmark::State &state, BusyDetector &detector, const tamble::ReminderSettings &settings)
{
    tamble::Date now(750000000);
    for (auto _ : state) {
        benchmark::DoNotOptimize(detector.busyReason(settings, now));
        now = now + BusyDetector::cacheSeconds;
    }
}

void BM_SessionDetector_RealSystem(benchmark::State &state)
{
    MemoryDefaults defaults;
    auto detector = BusyDetector::forSession(defaults);
    runUncached(state, *detector, tamble::ReminderSettings());
}
BENCHMARK(BM_SessionDetector_RealSystem)->Unit(benchmark::kMicrosecond);

// The real /proc read in full: a video node exists (in a fake /dev) that no process holds.
void BM_CameraScan_RealProc(benchmark::State &state)
{
    const fs::path root = scratch("realproc");
    write(root / "dev/video0", "");
    write(root / "sys/class/video4linux/video0/index", "0\n");
    V4lCameraProbe probe({"/proc", (root / "dev").string(), (root / "sys").string()}, ::getpid());
    for (auto _ : state)
        benchmark::DoNotOptimize(probe.isCameraInUse());
    fs::remove_all(root);
}
BENCHMARK(BM_CameraScan_RealProc)->Unit(benchmark::kMicrosecond);

// 1,000 processes with 50 descriptors each, none of them a camera: every descriptor is looked at.
// With the argument 1 the camera's device is runtime-suspended, which spares the walk.
void BM_BusyReason_FakeProc1000x50(benchmark::State &state)
{
    const fs::path root = scratch("fakeproc");
    write(root / "dev/video0", "");
    write(root / "sys/class/video4linux/video0/index", "0\n");
    if (state.range(0) == 1)
        write(root / "sys/class/video4linux/video0/device/power/runtime_status", "suspended\n");
    for (int pid = 1000; pid < 2000; ++pid) {
        const fs::path fd = root / "proc" / std::to_string(pid) / "fd";
        fs::create_directories(fd);
        for (int i = 0; i < 50; ++i)
            fs::create_symlink(i % 3 == 0 ? "/dev/null" : "socket:[" + std::to_string(pid * 100 + i) + "]",
                               fd / std::to_string(i));
    }
    write(root / "proc/asound/card0/pcm0c/sub0/status", "closed\n");
    BusyDetector::Probes p;
    p.camera = std::make_unique<V4lCameraProbe>(
        V4lCameraProbe::Roots{(root / "proc").string(), (root / "dev").string(), (root / "sys").string()}, ::getpid());
    BusyDetector detector(std::move(p));
    runUncached(state, detector, tamble::ReminderSettings());
    fs::remove_all(root);
}
BENCHMARK(BM_BusyReason_FakeProc1000x50)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A synced folder of 2,000 single-event files (one in ten a weekly series), none going on now.
fs::path calendarFolder()
{
    static const fs::path folder = [] {
        const fs::path f = scratch("calendar");
        for (int i = 0; i < 2000; ++i) {
            char text[512];
            const int day = 1 + i % 28, hour = 8 + i % 9;
            std::snprintf(text, sizeof text,
                          "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nBEGIN:VEVENT\r\nUID:event-%d\r\n"
                          "DTSTART:202403%02dT%02d0000Z\r\nDTEND:202403%02dT%02d3000Z\r\n%sEND:VEVENT\r\nEND:VCALENDAR\r\n",
                          i, day, hour, day, hour, i % 10 == 0 ? "RRULE:FREQ=WEEKLY\r\n" : "");
            write(f / ("cal" + std::to_string(i % 4)) / ("event-" + std::to_string(i) + ".ics"), text);
        }
        return f;
    }();
    return folder;
}

std::unique_ptr<BusyDetector> calendarDetector(MemoryDefaults &defaults)
{
    BusyDetector::Probes p;
    p.events = std::make_unique<ICalEventStore>(
        defaults,
        [](const QStringList &, auto done) { done(QStringList{QString::fromStdString(calendarFolder().string())}); },
        "UTC");
    auto *store = static_cast<ICalEventStore *>(p.events.get());
    auto detector = std::make_unique<BusyDetector>(std::move(p));
    detector->requestCalendarAccess([](bool) {});
    store->waitUntilPrepared(std::chrono::seconds(60));
    return detector;
}

// Files already parsed: what every check after the first costs the main thread (the calendar
// thread prepares the next answer meanwhile).
void BM_BusyReason_Calendar2000Events(benchmark::State &state)
{
    MemoryDefaults defaults;
    auto detector = calendarDetector(defaults);
    tamble::ReminderSettings settings = bothHolds();
    settings.holdDuringMeetings = false;
    runUncached(state, *detector, settings);
}
BENCHMARK(BM_BusyReason_Calendar2000Events)->Unit(benchmark::kMillisecond);

// The first preparation after start-up or a new choice, on the calendar thread: every file read
// and parsed.
void BM_CalendarFirstRead_2000Events(benchmark::State &state)
{
    MemoryDefaults defaults;
    calendarDetector(defaults); // stores the choice
    for (auto _ : state) {
        ICalEventStore store(defaults, {}, "UTC");
        store.events(tamble::Date(750000000), tamble::Date(750000060));
        store.waitUntilPrepared(std::chrono::seconds(60));
        benchmark::DoNotOptimize(store.events(tamble::Date(750000000), tamble::Date(750000060)));
    }
}
BENCHMARK(BM_CalendarFirstRead_2000Events)->Unit(benchmark::kMillisecond);

} // namespace
