/*
 * Checks ICalZones against libical on the same VTIMEZONE text. parse wraps a zone with TZID Z in a
 * calendar owned by a unique_ptr that frees it with icalcomponent_free. observance writes one
 * STANDARD or DAYLIGHT block, and wallTime writes a local time with no zone. Each case parses its
 * zone twice, passes one copy through ICalZones::tame and looks it up in a fresh ICalZones. It
 * then compares instant and wallClock on that copy with libical's own conversions on the untouched
 * copy, over local times spread across sixty years.
 */
#include "platform/calendar/ical/ICalZones.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace vorelo;

namespace {

using Calendar = std::unique_ptr<icalcomponent, decltype(&icalcomponent_free)>;

Calendar parse(const std::string &zone)
{
    const std::string text = "BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VTIMEZONE\nTZID:Z\n" + zone + "END:VTIMEZONE\nEND:VCALENDAR\n";
    return Calendar(icalparser_parse_string(text.c_str()), icalcomponent_free);
}

std::string observance(const char *kind, const char *start, const char *rule, const char *from, const char *to)
{
    // An empty rule leaves the RRULE line out, giving a single change, as in the last observance
    // of the 2015 case.
    return std::string("BEGIN:") + kind + "\nDTSTART:" + start + "\n" + (*rule ? std::string("RRULE:") + rule + "\n" : "") +
           "TZOFFSETFROM:" + from + "\nTZOFFSETTO:" + to + "\nEND:" + kind + "\n";
}

icaltimetype wallTime(int year, int month, int day, int hour, int minute)
{
    // Starting from the null time leaves the seconds at zero and no zone set, so the zone comes
    // only from the conversion the time is passed to.
    icaltimetype t = icaltime_null_time();
    t.year = year;
    t.month = month;
    t.day = day;
    t.hour = hour;
    t.minute = minute;
    return t;
}

} // namespace

// A zone of the file is converted through copies that cover only the years around each time: they
// must give what libical gives with the whole zone, also across the years where rules end or begin,
// at the turn of a year, in the hours a change skips or repeats, and when the years asked about
// jump back and forth.
TEST(ICalZones, ConvertsAsTheWholeZoneDoes)
{
    struct Case {
        const char *what;
        std::string zone;
    };
    const std::vector<Case> cases = {
        {"Outlook, from 1601",
         observance("STANDARD", "16011028T030000", "FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10", "+0200", "+0100") +
             observance("DAYLIGHT", "16010325T020000", "FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3", "+0100", "+0200")},
        {"Lotus Notes, the change's hour repeated, summer in the south",
         observance("STANDARD", "19500402T030000", "FREQ=YEARLY;BYMINUTE=0;BYHOUR=3;BYDAY=1SU;BYMONTH=4", "+1100", "+1000") +
             observance("DAYLIGHT", "19501001T020000", "FREQ=YEARLY;BYMINUTE=0;BYHOUR=2;BYDAY=1SU;BYMONTH=10", "+1000", "+1100")},
        {"summer time given up in 2015",
         observance("STANDARD", "19961027T030000", "FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10;UNTIL=20151025T010000Z", "+0300", "+0200") +
             observance("DAYLIGHT", "19960331T030000", "FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3;UNTIL=20150329T000000Z", "+0200", "+0300") +
             observance("STANDARD", "20160101T000000", "", "+0200", "+0300")},
        {"new rules from 2007, the old ones ending in 2006",
         observance("STANDARD", "19671029T020000", "FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10;UNTIL=20061029T060000Z", "-0400", "-0500") +
             observance("DAYLIGHT", "19870405T020000", "FREQ=YEARLY;BYDAY=1SU;BYMONTH=4;UNTIL=20060402T070000Z", "-0500", "-0400") +
             observance("DAYLIGHT", "20070311T020000", "FREQ=YEARLY;BYDAY=2SU;BYMONTH=3", "-0500", "-0400") +
             observance("STANDARD", "20071104T020000", "FREQ=YEARLY;BYDAY=1SU;BYMONTH=11", "-0400", "-0500")},
        {"a fixed day", observance("STANDARD", "19800921T000000", "FREQ=YEARLY;BYMONTHDAY=21;BYMONTH=9", "+0430", "+0330") +
                            observance("DAYLIGHT", "19800321T000000", "FREQ=YEARLY", "+0330", "+0430")},
    };
    // The years in an order that jumps back and forth.
    std::vector<int> years;
    // 23 and 60 share no factor, so i * 23 % 60 takes each value from 0 to 59 once. The years are
    // therefore 1985 to 2044, each once, in the order 1985, 2008, 2031, 1994 and so on.
    for (int i = 0; i < 60; ++i)
        years.push_back(1985 + (i * 23) % 60);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // `whole` is left as libical reads it and gives the reference; `ours`, parsed from the
        // same text, is the copy changed by tame.
        const Calendar whole = parse(c.zone);
        const Calendar ours = parse(c.zone);
        ICalZones::tame(ours.get());
        // A new ICalZones per case, so nothing found for one zone is reused for the next.
        ICalZones zones;
        const icaltimezone *zone = zones.find(ours.get(), "Z");
        icaltimezone *reference = icalcomponent_get_timezone(whole.get(), "Z");
        ASSERT_TRUE(zone && reference);
        std::vector<std::string> wrong;
        for (const int year : years) {
            // 00:30 on 1 January and 23:30 on 31 December straddle the turn of the year. Then come
            // 01:30 and 02:30 on every day of the months in which the cases' rules change,
            // skipping days a month lacks.
            std::vector<icaltimetype> walls = {wallTime(year, 1, 1, 0, 30), wallTime(year, 12, 31, 23, 30)};
            for (const int month : {3, 4, 9, 10, 11})
                for (int day = 1; day <= 31; ++day)
                    for (const int hour : {1, 2})
                        if (day <= icaltime_days_in_month(month, year))
                            walls.push_back(wallTime(year, month, day, hour, 30));
            for (const icaltimetype &wall : walls) {
                const std::time_t expected = icaltime_as_timet_with_zone(wall, reference);
                // The instant of each local time must equal libical's, also in the hours a change
                // skips or repeats.
                if (zones.instant(wall, zone) != expected)
                    wrong.push_back(std::string("instant of ") + icaltime_as_ical_string(wall));
                // Around each instant, and an hour before and after it, wallClock must give
                // libical's fields and point at the zone it was asked with. Comparing both through
                // icaltime_as_timet compares their fields, not their zones.
                for (const std::time_t t : {expected - 3600, expected, expected + 3600}) {
                    const icaltimetype a = zones.wallClock(t, zone);
                    const icaltimetype b = icaltime_from_timet_with_zone(t, 0, reference);
                    if (icaltime_as_timet(a) != icaltime_as_timet(b) || a.zone != zone)
                        wrong.push_back("wall clock at " + std::to_string(t));
                }
            }
        }
        // Mismatches are gathered and compared once, so a failing case prints every wrong time it
        // found.
        EXPECT_EQ(wrong, std::vector<std::string>{});
    }
}
