// One controller tick with nothing due: the idle query, the engine step, the snapshot comparison
// and the menu-bar text, with four months of history behind it.
#include "app/controller/BreakWindows.hpp"
#include "app/controller/ReminderModel.hpp"
#include "kit/IcuCalendar.hpp"
#include "platform/clock/test/ManualClock.hpp"
#include "platform/defaults/test/MemoryDefaults.hpp"
#include "platform/idle/test/FakeIdleTime.hpp"
#include "platform/idle/x11/XcbIdleTime.hpp"
#include "platform/widgetcenter/test/CountingWidgetCenter.hpp"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

using namespace vorelo;

namespace {

// Implements every window request as a no-op and reports no eye panel, so the ticks measured never
// show or close a window.
class NoBreakWindows final : public BreakWindows {
public:
    void showBreak(const tamble::BreakRoutine &, std::function<void(bool, qint64)>) override {}
    void closeAll() override {}
    void showOverlays(const QString &, Action, Action, Action) override {}
    void closeOverlays() override {}
    void showPrompt(const QString &, const QString &, QList<PromptAction>) override {}
    void closePrompt() override {}
    void showEyeBreak(qint64, std::function<void(bool)>) override {}
    bool hasEyePanel() const override { return false; }
    void closeEyePanel() override {}
};

void ensureApplication()
{
    static int argc = 1;
    static char name[] = "bench";
    static char *argv[] = {name, nullptr};
    // Creates the application once per process and only when none exists yet; argc and argv are
    // static because QCoreApplication keeps references to them, and the object is never deleted.
    static QCoreApplication *app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
}

void runTicks(benchmark::State &state, std::unique_ptr<IdleTime> idle)
{
    ensureApplication();
    const tamble::IcuCalendar calendar("Europe/Madrid", "en_US");
    ManualClock clock(tamble::Date(763308000));
    MemoryDefaults standard;
    tamble::Stats history;
    // Builds 960 events: 120 days of 8 each, 10 minutes apart, with the flag alternating; day 2,
    // event 3 lands at now minus 172800 minus 1800 s.
    for (int day = 0; day < 120; ++day)
        for (int i = 0; i < 8; ++i)
            history.record(tamble::Stats::Event::breakTaken(i % 2 == 0), clock.now() - day * 86400.0 - i * 600.0, calendar);
    standard.set(ReminderModel::statsKey, QByteArray::fromStdString(history.toJson()));
    tamble::ReminderSettings settings;
    settings.intervalMinutes = 10'000'000; // never due while the benchmark runs
    standard.set(ReminderModel::settingsKey, QByteArray::fromStdString(settings.toJson()));
    tamble::InfoDictionary info{{"TambleAppGroup", std::string("group.bench")}};

    ReminderModel::Services s;
    s.clock = &clock;
    s.calendar = &calendar;
    s.standard = &standard;
    s.bundleInfo = &info;
    // Each group suite asked for is a new, empty in-memory store.
    s.makeGroupSuite = [](const QString &) { return std::make_unique<MemoryDefaults>(); };
    s.idle = std::move(idle);
    s.windows = std::make_unique<NoBreakWindows>();
    s.widgetCenter = std::make_unique<CountingWidgetCenter>();
    // The loop below drives the ticks itself.
    s.startTimer = false;
    ReminderModel model(std::move(s));

    for (auto _ : state) {
        // Moving one second per tick gives each tick a new time while staying far below the
        // interval of 10,000,000 minutes.
        clock.advance(1);
        model.tick();
        // Reading the text each iteration makes its formatting part of the measured cost.
        benchmark::DoNotOptimize(model.menuBarText());
    }
}

void BM_TickNothingDue(benchmark::State &state)
{
    // Idle time comes from a test double, so no X server round trip is timed.
    runTicks(state, std::make_unique<FakeIdleTime>());
}
BENCHMARK(BM_TickNothingDue);

// The same with the X server's idle counter (needs DISPLAY): one round trip per tick.
void BM_TickNothingDueXcbIdle(benchmark::State &state)
{
    auto idle = std::make_unique<XcbIdleTime>();
    // Without a display the benchmark reports an error and stops before building the model.
    if (!idle->isAvailable()) {
        state.SkipWithError("no X display");
        return;
    }
    runTicks(state, std::move(idle));
}
BENCHMARK(BM_TickNothingDueXcbIdle);

} // namespace
