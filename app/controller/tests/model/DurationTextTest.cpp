/*
 * Checks that minutesText and hoursText follow the global text locale. The test saves the current
 * locale and restores it afterwards, so other tests keep theirs.
 */
#include "app/controller/DurationText.hpp"

#include "platform/texts/Texts.hpp"

#include <gtest/gtest.h>

using namespace vorelo;

TEST(DurationText, FollowsTheTextLocale)
{
    const TextLocale saved = textLocale();
    struct Case {
        TextLocale locale;
        qint64 minutes;
        UnitWidth width;
        const char *expected;
    };
    const Case cases[] = {
        {{"en", "US"}, 10, UnitWidth::abbreviated, "10 min"},
        {{"en", "US"}, 25, UnitWidth::narrow, "25m"},
        {{"en", "US"}, 90, UnitWidth::wide, "90 minutes"},
        {{"en", "US"}, 0, UnitWidth::abbreviated, "0 min"},
        {{"es", "ES"}, 45, UnitWidth::wide, "45 minutos"},
        {{"es", "ES"}, 10, UnitWidth::abbreviated, "10 min"},
    };
    // Each case sets its locale before formatting.
    for (const auto &c : cases) {
        setTextLocale(c.locale);
        EXPECT_EQ(minutesText(c.minutes, c.width).toStdString(), c.expected);
    }
    setTextLocale({"en", "US"});
    EXPECT_EQ(hoursText(3).toStdString(), "3h");
    // Hours stay in the narrow form, with no roll-over into days, even at 120.
    EXPECT_EQ(hoursText(120).toStdString(), "120h");
    setTextLocale({"es", "ES"});
    EXPECT_EQ(hoursText(1).toStdString(), "1h");
    setTextLocale(saved);
}
