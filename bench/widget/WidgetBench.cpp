// The widget process's work: one timeline per snapshot (read, decode, refresh rule), one view per
// entry, and the countdown's text once a second.
#include "kit/IcuCalendar.hpp"
#include "platform/clock/Clock.hpp"
#include "platform/defaults/file/FileDefaults.hpp"
#include "widget/CountdownText.hpp"
#include "widget/Provider.hpp"
#include "widget/TodayWidget.hpp"
#include "widget/TodayWidgetView.hpp"
#include "widget/host/ReadOnlySuite.hpp"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

using namespace vorelo;

// Turns the sample snapshot into a current one: updated now, and the next break 1380 after now.
tamble::WidgetSnapshot todays(const Clock &clock)
{
    tamble::WidgetSnapshot s = tamble::WidgetSnapshot::sample();
    s.updated = clock.now();
    s.nextBreak = clock.now() + 1380;
    return s;
}

// Stores today's snapshot JSON under widget.snapshot.v1 in a temporary group file, then times
// getTimeline, which reopens and decodes that file on every call; the counter reports the file's
// size as the bytes read per timeline.
void BM_TimelineFromTheGroupFile(benchmark::State &state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("group.json"));
    const SystemClock clock;
    FileDefaults(path).set(QStringLiteral("widget.snapshot.v1"), QByteArray::fromStdString(todays(clock).toJson()));
    const auto calendar = tamble::IcuCalendar::current();
    const tamble::InfoDictionary bundle{{"TambleAppGroup", std::string("group")}};
    // The opener ignores the name it is given and always opens the temporary file.
    const Provider provider(bundle, calendar, clock, [&](const QString &) { return ReadOnlySuite::openFile(path); });
    for (auto _ : state)
        provider.getTimeline({}, [](Timeline t) { benchmark::DoNotOptimize(t); });
    state.counters["bytes_read_per_timeline"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_TimelineFromTheGroupFile);

void BM_ViewForOneEntry(benchmark::State &state)
{
    const SystemClock clock;
    const Entry entry{clock.now(), todays(clock)};
    // Argument 0 measures the small family; any other argument measures the medium one.
    const auto family = state.range(0) == 0 ? WidgetFamily::systemSmall : WidgetFamily::systemMedium;
    for (auto _ : state) {
        // A fresh view is built on each iteration and deleted at its end, so both construction and
        // destruction are timed.
        std::unique_ptr<TodayWidgetView> view(TodayWidget::content(entry, family, clock));
        benchmark::DoNotOptimize(view.get());
    }
}
BENCHMARK(BM_ViewForOneEntry)->Arg(0)->Arg(1);

void BM_CountdownSecond(benchmark::State &state)
{
    const SystemClock clock;
    // The countdown targets 3600 after now, and each iteration times one refresh of its text.
    CountdownText countdown(clock.now() + 3600, clock);
    for (auto _ : state)
        countdown.refresh();
}
BENCHMARK(BM_CountdownSecond);

} // namespace

int main(int argc, char **argv)
{
    // This must be set before QApplication is built, so widgets can be created without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
