// The reminder core's hot paths: the one-second tick and the statistics the controller and the
// history view compute from the stored days.
#include "kit/IcuCalendar.hpp"
#include "kit/ReminderEngine.hpp"
#include "kit/Stats.hpp"

#include <benchmark/benchmark.h>

namespace {

using tamble::Date;

// Built on the first call and reused, so later calls in a timed loop only return the reference.
const tamble::IcuCalendar &calendar()
{
    static const tamble::IcuCalendar c{"America/New_York", "en_US"};
    return c;
}

// 2025-03-10 15:00 in New York.
const Date today = Date::fromUnix(1741633200);

// Builds days of history ending at today, stepping back one day per pass. Each day gets 8 + i % 3
// breaks whose flags alternate starting from true, one reminder, one standing event of 600.5 and
// one eye break whose flag alternates by day; day i = 4, for example, gets 9 breaks.
tamble::Stats history(int days)
{
    tamble::Stats s;
    Date day = today;
    for (int i = 0; i < days; ++i) {
        for (int b = 0; b < 8 + i % 3; ++b)
            s.record(tamble::Stats::Event::breakTaken(b % 2 == 0), day, calendar());
        s.record(tamble::Stats::Event::reminder(), day, calendar());
        s.record(tamble::Stats::Event::standing(600.5), day, calendar());
        s.record(tamble::Stats::Event::eyeBreak(i % 2 == 0), day, calendar());
        day = *calendar().addingDays(-1, day);
    }
    return s;
}

void tickWithNothingDue(benchmark::State &state)
{
    tamble::ReminderSettings settings;
    settings.workHoursOnly = true;
    settings.eyeBreaks = true;
    tamble::ReminderEngine engine(settings, today);
    Date now = today;
    for (auto _ : state) {
        now = now + 1e-6; // stays far from any due time
        benchmark::DoNotOptimize(engine.tick(now, 0, false, calendar()));
    }
}
BENCHMARK(tickWithNothingDue);

void streakOver120Days(benchmark::State &state)
{
    const tamble::Stats s = history(120);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.streak(8, today, calendar()));
}
BENCHMARK(streakOver120Days);

void summaryOver120Days(benchmark::State &state)
{
    const tamble::Stats s = history(120);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.summary(120, 8, today, calendar()));
}
BENCHMARK(summaryOver120Days);

void csvOver90Days(benchmark::State &state)
{
    // The history holds 120 days while the export covers 90, so the window is shorter than the
    // stored days.
    const tamble::Stats s = history(120);
    for (auto _ : state)
        benchmark::DoNotOptimize(s.csv(90, 8, today, calendar()));
}
BENCHMARK(csvOver90Days);

} // namespace
