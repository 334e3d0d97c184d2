#include "platform/calendar/ical/ICalendarFile.hpp"
#include "tests/support/TempHome.hpp"

#include <QDateTime>
#include <QTimeZone>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace vorelo;

namespace {

std::string fixture(const char *name)
{
    return vorelo::testing::readFile(std::string(std::getenv("VORELO_SOURCE_DIR")) + "/platform/calendar/tests/fixtures/" + name);
}

// Unix seconds of a wall-clock time in a zone.
std::time_t at(const char *isoLocal, const char *zone = "Europe/Madrid")
{
    QDateTime t = QDateTime::fromString(isoLocal, Qt::ISODate);
    t.setTimeZone(QTimeZone(zone));
    return std::time_t(t.toSecsSinceEpoch());
}

std::vector<CalendarEvent> around(ICalendarFile &file, std::time_t t)
{
    std::vector<CalendarEvent> out;
    file.appendEvents(t - 60, t + 60, out);
    return out;
}

CalendarEvent timed(std::time_t start, std::time_t end, bool free = false)
{
    return {tamble::Date::fromUnix(double(start)), tamble::Date::fromUnix(double(end)), false, free};
}

} // namespace

TEST(ICalendarFile, ExpandsOccurrencesAcrossADaylightSavingChange)
{
    ICalendarFile file(fixture("team.ics"), "Europe/Madrid");
    struct Case {
        const char *what;
        std::time_t when;
        std::vector<CalendarEvent> expected;
    };
    const std::vector<Case> cases = {
        {"weekly meeting before the change (UTC+1)", at("2024-03-11T10:10:00"),
         {timed(at("2024-03-11T10:00:00"), at("2024-03-11T10:30:00"))}},
        {"the excluded date", at("2024-03-18T10:10:00"), {}},
        {"weekly meeting after the change keeps 10:00 local (UTC+2)", at("2024-04-15T10:10:00"),
         {timed(at("2024-04-15T10:00:00"), at("2024-04-15T10:30:00"))}},
        {"the moved occurrence is not at its old time", at("2024-04-08T10:10:00"), {}},
        {"the moved occurrence is at its new time", at("2024-04-08T14:10:00"),
         {timed(at("2024-04-08T14:00:00"), at("2024-04-08T14:30:00"))}},
        {"a free event is returned marked free", at("2024-04-02T10:30:00", "UTC"),
         {timed(at("2024-04-02T10:00:00", "UTC"), at("2024-04-02T11:00:00", "UTC"), true)}},
        {"a floating time is read in the user's zone", at("2024-04-03T13:30:00"),
         {timed(at("2024-04-03T13:00:00"), at("2024-04-03T14:00:00"))}},
        {"a daily series from 2001 still runs", at("2024-04-04T06:10:00", "UTC"),
         {timed(at("2024-04-04T06:00:00", "UTC"), at("2024-04-04T06:15:00", "UTC"))}},
        {"the last of a counted series", at("2024-03-19T15:30:00", "UTC"),
         {timed(at("2024-03-19T15:00:00", "UTC"), at("2024-03-19T16:00:00", "UTC"))}},
        {"after the count has run out", at("2024-03-26T15:30:00", "UTC"), {}},
    };
    // In order, then backwards: the cursors must give the same answers when the clock goes back.
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < cases.size(); ++i) {
            const Case &c = cases[round == 0 ? i : cases.size() - 1 - i];
            SCOPED_TRACE(c.what);
            EXPECT_EQ(around(file, c.when), c.expected);
        }
}

TEST(ICalendarFile, AllDayEventsAreReturnedMarkedAllDay)
{
    ICalendarFile file(fixture("team.ics"), "Europe/Madrid");
    const auto events = around(file, at("2024-04-01T16:00:00"));
    ASSERT_EQ(events.size(), 1u);
    EXPECT_TRUE(events[0].isAllDay);
    EXPECT_EQ(events[0].start, tamble::Date::fromUnix(double(at("2024-04-01T00:00:00"))));
}

TEST(ICalendarFile, DamagedOrHostileTextGivesAClearAnswer)
{
    struct Case {
        const char *what;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"empty", ""},
        {"not iCalendar", "hello\nworld\n"},
        {"cut off", "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART:2024"},
        {"no start", "BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:x\nDTEND:20240404T090000Z\nEND:VEVENT\nEND:VCALENDAR\n"},
        {"nonsense rule", "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART:20240404T080000Z\nRRULE:FREQ=SOMETIMES;BYDAY=XX\n"
                          "END:VEVENT\nEND:VCALENDAR\n"},
        {"a rule with a huge count from long ago",
         "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART:19900101T000000Z\nDTEND:19900101T000001Z\n"
         "RRULE:FREQ=SECONDLY;COUNT=2000000000\nEND:VEVENT\nEND:VCALENDAR\n"},
        {"an unknown zone", "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART;TZID=Nowhere/Else:20240404T080000\n"
                            "DTEND;TZID=Nowhere/Else:20240404T090000\nEND:VEVENT\nEND:VCALENDAR\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ICalendarFile file(c.text, "Europe/Madrid");
        for (int i = 0; i < 3; ++i)
            (void)around(file, at("2024-04-04T10:00:00"));
    }
}
