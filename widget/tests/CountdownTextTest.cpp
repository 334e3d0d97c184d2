#include "platform/clock/test/ManualClock.hpp"
#include "widget/CountdownText.hpp"

#include <gtest/gtest.h>

namespace vorelo {
namespace {

TEST(CountdownText, FormatsWholeSecondsRoundedUp)
{
    const struct {
        double left;
        const char *text;
    } cases[] = {
        {1380, "23:00"}, {1379.5, "23:00"}, {1379, "22:59"}, {59.2, "1:00"}, {0.4, "0:01"},
        {0, "0:00"},     {-12, "0:00"},     {3723, "1:02:03"}, {36000, "10:00:00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CountdownText::format(c.left), c.text) << c.left;
    // A far-off moment from a hostile record must not overflow.
    EXPECT_FALSE(CountdownText::format(1e300).isEmpty());
}

TEST(CountdownText, CountsDownAndStopsAtTheMoment)
{
    ManualClock clock(tamble::Date(1000));
    CountdownText countdown(clock.now() + 100, clock);
    EXPECT_EQ(countdown.text(), "1:40");
    EXPECT_TRUE(countdown.isCounting());

    clock.advance(40.5);
    countdown.refresh();
    EXPECT_EQ(countdown.text(), "1:00");

    clock.advance(60);
    countdown.refresh();
    EXPECT_EQ(countdown.text(), "0:00");
    EXPECT_FALSE(countdown.isCounting()) << "no more work once the moment has come";
}

} // namespace
} // namespace vorelo
