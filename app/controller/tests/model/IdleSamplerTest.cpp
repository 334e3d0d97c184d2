// Idle time read only when it can matter must steer the engine exactly as a reading every second.
#include "app/controller/IdleSampler.hpp"
#include "app/controller/tests/model/ModelFixture.hpp"
#include "kit/IcuCalendar.hpp"
#include "kit/ReminderEngine.hpp"
#include "platform/idle/IdleTime.hpp"

#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace vorelo;
using namespace vorelo::testing;

namespace {

// How an announcing source lets the sampler down.
enum class Fault {
    none,
    silentWatch,   // takes each watch and never calls back: the notice is lost on the way
    dropsQuietly,  // the connection drops at faultAt: from then on reads 0, and the watch never fires
    dropsAndTells, // the same, and the lost watch counts as input
    watchFails,    // each watch fails a moment after it was taken, and says so as input
};

// The user's input as a list of moments; idle time is the time since the last one. With `tells`,
// the source announces the next input after a watched reading, as an X server's alarm would.
class ScriptedIdle final : public IdleTime {
public:
    ScriptedIdle(std::vector<double> inputs, bool tells, Fault fault = Fault::none, double faultAt = 0)
        : inputs_(std::move(inputs)), tells_(tells), fault_(fault), faultAt_(faultAt)
    {
        std::sort(inputs_.begin(), inputs_.end());
    }

    double truth(double t) const
    {
        const auto after = std::upper_bound(inputs_.begin(), inputs_.end(), t);
        return after == inputs_.begin() ? t : t - *(after - 1);
    }
    // What a reading at t gives.
    double says(double t) const { return dropped(t) ? 0 : truth(t); }
    // Moves the script to t, announcing input that came since the watched reading.
    void advance(double t)
    {
        now_ = t;
        if (!input_)
            return;
        if (fault_ == Fault::dropsQuietly && dropped(t))
            input_ = nullptr;
        else if (fault_ == Fault::watchFails || says(t) < watchedIdle_ + (t - watchedAt_))
            std::exchange(input_, nullptr)();
    }

    double secondsSinceLastInput() override
    {
        ++queries;
        return says(now_);
    }
    bool watchForInput(double idleSeconds, std::function<void()> input) override
    {
        if (!tells_ || dropped(now_))
            return false;
        ++watches;
        watchedAt_ = now_;
        watchedIdle_ = idleSeconds;
        input_ = fault_ == Fault::silentWatch ? nullptr : std::move(input);
        return true;
    }

    int queries = 0;
    int watches = 0;

private:
    bool dropped(double t) const
    {
        return (fault_ == Fault::dropsQuietly || fault_ == Fault::dropsAndTells) && t >= faultAt_;
    }

    std::vector<double> inputs_;
    bool tells_;
    Fault fault_;
    double faultAt_;
    double now_ = 0;
    double watchedAt_ = 0;
    double watchedIdle_ = 0;
    std::function<void()> input_;
};

struct Script {
    const char *name;
    std::vector<double> inputs;    // seconds from the start
    int seconds;                   // ticks, one a second
    std::int64_t idleMinutes;      // the threshold
    std::function<void(tamble::ReminderEngine &, tamble::Date)> change; // made to both engines at second `at`
    int at = 100;
};

std::vector<double> everyFewSeconds(double from, double to, double step)
{
    std::vector<double> v;
    for (double t = from; t < to; t += step)
        v.push_back(t);
    return v;
}

std::vector<double> join(std::vector<double> a, const std::vector<double> &b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class IdleSamplerEquivalence : public ::testing::TestWithParam<bool> {};

TEST_P(IdleSamplerEquivalence, EveryTickReachesTheSameAnswerAsAReadingEverySecond)
{
    const bool tells = GetParam();
    const std::vector<Script> scripts = {
        {"typing, then away past the threshold, then back", join(everyFewSeconds(0.3, 600, 7.25), {1500.5, 1501}), 2400, 5, {}},
        {"returns on the tick after the threshold is reached", {10, 311}, 700, 5, {}},
        {"returns a moment before and after the threshold", {10, 309.999, 620.001}, 1000, 5, {}},
        {"away from the start", {900.25}, 1200, 5, {}},
        {"threshold lowered under the idle time",
         {5},
         400,
         5,
         [](tamble::ReminderEngine &e, tamble::Date now) {
             auto s = e.settings;
             s.idleBreakMinutes = 1;
             e.update(s, now);
         }},
        {"threshold raised above the idle time while away",
         {5, 800},
         1000,
         1,
         [](tamble::ReminderEngine &e, tamble::Date now) {
             auto s = e.settings;
             s.idleBreakMinutes = 10;
             e.update(s, now);
         },
         200},
        {"no threshold: always idle", everyFewSeconds(0, 300, 3), 300, 0, {}},
        {"negative minutes", {50}, 120, -3, {}},
        {"paused, then resumed while away",
         {20},
         900,
         5,
         [](tamble::ReminderEngine &e, tamble::Date now) { e.pause(now + 500, now); }},
    };
    const tamble::IcuCalendar calendar("America/New_York", "en_US");
    for (const Script &s : scripts) {
        SCOPED_TRACE(s.name);
        const tamble::Date start(mondayTenAm);
        tamble::ReminderSettings settings;
        settings.idleBreakMinutes = s.idleMinutes;
        tamble::ReminderEngine every(settings, start), sampled(settings, start);
        ScriptedIdle source(s.inputs, tells);
        IdleSampler sampler(source);
        for (int i = 1; i <= s.seconds; ++i) {
            const tamble::Date now = start + i;
            if (i == s.at && s.change) {
                s.change(every, now);
                s.change(sampled, now);
            }
            source.advance(i);
            const auto expected = every.tick(now, source.truth(i), false, calendar);
            const auto got = sampled.tick(now, sampler.secondsAt(now, sampled.idleBreakSeconds()), false, calendar);
            ASSERT_EQ(got, expected) << "second " << i;
            ASSERT_TRUE(sampled == every) << "second " << i;
        }
        // Only an unannounced spell away is read every second.
        if (tells)
            EXPECT_LE(source.queries, s.seconds / IdleSampler::watchedReadSeconds + 3);
        else
            EXPECT_LT(source.queries, s.seconds);
    }
}

INSTANTIATE_TEST_SUITE_P(Sources, IdleSamplerEquivalence, ::testing::Bool(),
                         [](const auto &testCase) { return std::string(testCase.param ? "Announcing" : "ReadOnly"); });

// A source whose watch is lost must not keep the user away for ever: a loss it tells of is seen at
// once, any other within the minute between readings.
TEST(IdleSampler, ALostWatchCostsAtMostAMinute)
{
    struct Case {
        const char *name;
        Fault fault;
        double faultAt;
        std::vector<double> inputs;
        int seconds;
        int late;      // how many seconds after a reading every second the return may be seen
        bool cheap;    // read about once a minute while away
    };
    const std::vector<Case> cases = {
        {"the watch never fires", Fault::silentWatch, 0, {10, 1500}, 1800, 60, true},
        {"the watch never fires, and the user stays away", Fault::silentWatch, 0, {10}, 1800, 60, true},
        {"the connection drops without a word", Fault::dropsQuietly, 900, {10, 1500}, 1800, 60, true},
        {"the connection drops and says so", Fault::dropsAndTells, 900, {10, 1500}, 1800, 0, true},
        {"every alarm fails and says so", Fault::watchFails, 0, {10, 1500}, 1800, 0, false},
    };
    const tamble::IcuCalendar calendar("America/New_York", "en_US");
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const tamble::Date start(mondayTenAm);
        tamble::ReminderEngine every({}, start), sampled({}, start);
        ScriptedIdle source(c.inputs, true, c.fault, c.faultAt);
        IdleSampler sampler(source);
        std::vector<int> expected, got;
        for (int i = 1; i <= c.seconds; ++i) {
            const tamble::Date now = start + i;
            source.advance(i);
            if (every.tick(now, source.says(i), false, calendar) == tamble::ReminderEngine::Tick::idleBreak())
                expected.push_back(i);
            if (sampled.tick(now, sampler.secondsAt(now, sampled.idleBreakSeconds()), false, calendar)
                == tamble::ReminderEngine::Tick::idleBreak())
                got.push_back(i);
        }
        ASSERT_EQ(got.size(), expected.size()) << "the return was seen";
        for (std::size_t k = 0; k < got.size(); ++k) {
            EXPECT_GE(got[k], expected[k]) << "not before the source says so";
            EXPECT_LE(got[k], expected[k] + c.late);
        }
        if (c.cheap) {
            EXPECT_LE(source.queries, c.seconds / IdleSampler::watchedReadSeconds + 3);
        }
    }
}

// The reading once a minute costs only itself while the spell goes on: the watch stands.
TEST(IdleSampler, AWatchedSpellThatGoesOnKeepsItsWatch)
{
    ScriptedIdle source({10, 2000}, true);
    IdleSampler sampler(source);
    const tamble::Date start(mondayTenAm);
    for (int i = 1; i <= 1990; ++i) {
        source.advance(i);
        sampler.secondsAt(start + i, 300);
    }
    EXPECT_EQ(source.watches, 1);
    EXPECT_LE(source.queries, 1990 / IdleSampler::watchedReadSeconds + 3);
    source.advance(2000);
    EXPECT_DOUBLE_EQ(sampler.secondsAt(start + 2000, 300), 0) << "the watch still announces the return";
}

TEST(IdleSampler, AClockSetBackReadsAgain)
{
    ScriptedIdle source({}, false);
    IdleSampler sampler(source);
    source.advance(10);
    EXPECT_DOUBLE_EQ(sampler.secondsAt(tamble::Date(1000), 300), 10);
    EXPECT_EQ(source.queries, 1);
    EXPECT_DOUBLE_EQ(sampler.secondsAt(tamble::Date(1001), 300), 11) << "the most it can be, unread";
    EXPECT_EQ(source.queries, 1);
    source.advance(12);
    sampler.secondsAt(tamble::Date(990), 300);
    EXPECT_EQ(source.queries, 2);
}

} // namespace
