/*
 * Tests ICalendarFile, built from a calendar's text and the user's zone name, through the events
 * it appends for a window given in Unix seconds. The helpers read fixtures from the directory
 * named by VORELO_SOURCE_DIR, turn local or UTC times into seconds, and turn found events back
 * into sorted UTC strings. Many cases query one object several times before the checked query,
 * because the file keeps state between queries and reads events only when a query comes near them.
 * The answers must not depend on which times were asked before. One test calls advance and collect
 * separately to inspect a query's step budget.
 */
#include "platform/calendar/ical/ICalendarFile.hpp"
#include "tests/support/TempHome.hpp"

#include <QDateTime>
#include <QStringList>
#include <QTimeZone>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vorelo;

namespace {

std::string fixture(const char *name)
{
    return vorelo::testing::readFile(std::string(std::getenv("VORELO_SOURCE_DIR")) + "/platform/calendar/tests/fixtures/" + name);
}

// Unix seconds of a wall-clock time in a zone.
std::time_t at(const char *isoLocal, const char *zone = "Europe/Madrid")
{
    // The text has no offset, so setTimeZone keeps the wall clock and fixes the zone.
    // at("2024-03-11T10:00:00") is 09:00 UTC, Madrid then being UTC+1, and
    // at("2024-04-15T10:00:00") is 08:00 UTC.
    QDateTime t = QDateTime::fromString(isoLocal, Qt::ISODate);
    t.setTimeZone(QTimeZone(zone));
    return std::time_t(t.toSecsSinceEpoch());
}

std::vector<CalendarEvent> around(ICalendarFile &file, std::time_t t)
{
    std::vector<CalendarEvent> out;
    // appendEvents appends, so a fresh vector holds only this query's events; the window is a
    // minute either side of t.
    file.appendEvents(t - 60, t + 60, out);
    return out;
}

CalendarEvent timed(std::time_t start, std::time_t end, bool free = false)
{
    // Start and end go through tamble::Date::fromUnix as the file's results do, so whole-second
    // times compare equal. Only the case of a free event passes true.
    return {tamble::Date::fromUnix(double(start)), tamble::Date::fromUnix(double(end)), false, free};
}

// Unix seconds of a UTC time written "2024-04-04T09:00Z".
std::time_t utc(const char *iso)
{
    // A time ending in Z parses as UTC: "2024-04-04T09:00Z" gives 1712221200.
    return std::time_t(QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate).toSecsSinceEpoch());
}

using Occurrences = std::vector<std::pair<std::string, std::string>>;

// The occurrences overlapping [from, to] as (start, end) in UTC, in order.
Occurrences occurrences(ICalendarFile &file, const char *from, const char *to)
{
    std::vector<CalendarEvent> found;
    file.appendEvents(utc(from), utc(to), found);
    // Times print to the minute in UTC, so seconds do not show.
    const auto text = [](tamble::Date d) {
        return QDateTime::fromSecsSinceEpoch(qint64(d.toUnix()), QTimeZone::utc()).toString(QStringLiteral("yyyy-MM-ddTHH:mmZ")).toStdString();
    };
    Occurrences out;
    for (const CalendarEvent &e : found)
        out.emplace_back(text(e.start), text(e.end));
    // Sorted, so a case's expected list need not follow the order in which the file reports
    // events.
    std::sort(out.begin(), out.end());
    return out;
}

} // namespace

// Each file as a calendar program writes it; the occurrences in a window as the standard defines
// them. Times without a zone, and zones nothing names, are read in Madrid (the user's zone).
TEST(ICalendarFile, ReadsCalendarsAsCalendarProgramsWriteThem)
{
    struct Case {
        const char *what;
        const char *fixture;
        const char *from;
        const char *to;
        Occurrences expected;
        // A query made first, as the last one before a suspend.
        const char *before = nullptr;
    };
    const std::vector<Case> cases = {
        {"Exchange: the file's own zone, Windows names (Seattle, Tokyo), a quoted custom zone, a numbered "
         "name, and a zone nothing names",
         "exchange-zones.ics", "2024-04-04T00:00Z", "2024-04-06T00:00Z",
         {{"2024-04-04T08:00Z", "2024-04-04T09:00Z"},
          {"2024-04-04T16:00Z", "2024-04-04T16:30Z"},
          {"2024-04-05T00:00Z", "2024-04-05T01:00Z"},
          {"2024-04-05T08:00Z", "2024-04-05T08:30Z"},
          {"2024-04-05T09:30Z", "2024-04-05T10:30Z"},
          {"2024-04-05T11:00Z", "2024-04-05T12:00Z"}}},
        {"two calendars one after another; the cancelled meeting is left out", "two-calendars.ics",
         "2024-04-04T00:00Z", "2024-04-05T00:00Z",
         {{"2024-04-04T10:00Z", "2024-04-04T10:30Z"}, {"2024-04-04T14:00Z", "2024-04-04T14:30Z"}}},
        {"a change to this and every later occurrence moves them on the wall clock and gives them its length",
         "this-and-future.ics", "2024-03-20T00:00Z", "2024-04-20T00:00Z",
         {{"2024-03-21T09:00Z", "2024-03-21T09:30Z"},
          {"2024-04-02T09:00Z", "2024-04-02T10:00Z"},
          {"2024-04-09T09:00Z", "2024-04-09T10:00Z"},
          {"2024-04-16T09:00Z", "2024-04-16T10:00Z"}}},
        {"periods give their occurrences their own lengths", "period-rdate.ics", "2024-04-04T00:00Z",
         "2024-04-12T00:00Z",
         {{"2024-04-04T09:00Z", "2024-04-04T10:00Z"},
          {"2024-04-05T09:00Z", "2024-04-05T11:00Z"},
          {"2024-04-08T13:00Z", "2024-04-08T15:00Z"},
          {"2024-04-10T07:00Z", "2024-04-10T07:00Z"},
          {"2024-04-11T07:00Z", "2024-04-11T10:00Z"}}},
        {"a cancelled occurrence of a series", "cancelled-occurrence.ics", "2024-04-01T00:00Z", "2024-04-20T00:00Z",
         {{"2024-04-03T13:00Z", "2024-04-03T14:00Z"}, {"2024-04-17T13:00Z", "2024-04-17T14:00Z"}}},
        {"of two revisions the higher SEQUENCE counts, then the later modification", "revisions.ics",
         "2024-04-01T00:00Z", "2024-04-08T00:00Z",
         {{"2024-04-01T13:00Z", "2024-04-01T14:00Z"}, {"2024-04-05T12:00Z", "2024-04-05T13:00Z"}}},
        {"DTEND wins over DURATION; an end written before the start ends where the start is", "dtend-and-duration.ics",
         "2024-04-04T00:00Z", "2024-04-05T00:00Z",
         {{"2024-04-04T09:00Z", "2024-04-04T10:30Z"}, {"2024-04-04T13:00Z", "2024-04-04T14:00Z"}}},
        {"occurrences named by changes that cannot be read (cancelled without a start, moved to six weeks) are gone",
         "unreadable-changes.ics", "2024-04-01T00:00Z", "2024-04-25T00:00Z",
         {{"2024-04-03T13:00Z", "2024-04-03T14:00Z"}, {"2024-04-24T13:00Z", "2024-04-24T14:00Z"}}},
        {"absurd, negative and year-long lengths are refused", "absurd-duration.ics", "2024-04-04T00:00Z",
         "2024-04-05T00:00Z", {{"2024-04-04T11:00Z", "2024-04-04T11:45Z"}}},
        {"nothing is held for good", "absurd-duration.ics", "2030-01-01T00:00Z", "2030-01-02T00:00Z", {}},
        {"after a suspend of two years every rule jumps to the present, on its own grid", "suspend.ics",
         "2026-04-04T00:00Z", "2026-04-05T00:00Z",
         {{"2026-04-04T06:00Z", "2026-04-04T06:15Z"},
          {"2026-04-04T07:00Z", "2026-04-04T07:15Z"},
          {"2026-04-04T07:30Z", "2026-04-04T07:45Z"},
          {"2026-04-04T08:00Z", "2026-04-04T08:15Z"},
          {"2026-04-04T09:00Z", "2026-04-04T09:15Z"},
          {"2026-04-04T10:00Z", "2026-04-04T10:15Z"},
          {"2026-04-04T11:00Z", "2026-04-04T11:15Z"},
          {"2026-04-04T12:00Z", "2026-04-04T12:15Z"},
          {"2026-04-04T13:00Z", "2026-04-04T13:15Z"},
          {"2026-04-04T20:00Z", "2026-04-04T20:15Z"}},
         "2024-04-04T12:05Z"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new file per case, so a case sees only its own earlier query; the two cases on
        // absurd-duration.ics share nothing.
        ICalendarFile file(fixture(c.fixture), "Europe/Madrid");
        if (c.before)
            (void)around(file, utc(c.before));
        EXPECT_EQ(occurrences(file, c.from, c.to), c.expected);
    }
}

TEST(ICalendarFile, ExpandsOccurrencesAcrossADaylightSavingChange)
{
    // One file for every case in both rounds, so each answer comes after all the queries before
    // it.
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
            // Round 1 walks the cases from last to first, so the file is asked about earlier times
            // after later ones.
            const Case &c = cases[round == 0 ? i : cases.size() - 1 - i];
            SCOPED_TRACE(c.what);
            // Each instant lies ten minutes after a start, so the window overlaps that occurrence
            // and no other; an empty list means nothing overlaps.
            EXPECT_EQ(around(file, c.when), c.expected);
        }
}

TEST(ICalendarFile, AllDayEventsAreReturnedMarkedAllDay)
{
    ICalendarFile file(fixture("team.ics"), "Europe/Madrid");
    // 16:00 in Madrid on 1 April lies inside one all-day event, whose start must be Madrid's
    // midnight, not UTC's.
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
    // No result is checked here: each text must be built and asked three times and the test must
    // return.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ICalendarFile file(c.text, "Europe/Madrid");
        // Asked three times, so whatever a query on damaged text leaves behind is used again.
        for (int i = 0; i < 3; ++i)
            (void)around(file, at("2024-04-04T10:00:00"));
    }
}

// Text that would keep libical busy for hours, or make it open files that are no zone, is cut
// short: the calendar thread must come back to the next query.
TEST(ICalendarFile, HostileZonesAndRulesAreCutShort)
{
    vorelo::testing::TempHome home;
    const std::string pipe = (home.root() / "zone-pipe").string();
    // A FIFO blocks a reader until a writer comes; this one is the target that a zone name below
    // leads to.
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // A calendar of zones (their observances' lines) and one event (its lines).
    const auto calendar = [](const std::vector<std::string> &zones, const std::string &lines) {
        std::string text = "BEGIN:VCALENDAR\nVERSION:2.0\n";
        for (size_t i = 0; i < zones.size(); ++i)
            text += "BEGIN:VTIMEZONE\nTZID:Zone" + std::to_string(i) + "\n" + zones[i] + "END:VTIMEZONE\n";
        return text + "BEGIN:VEVENT\nUID:x\n" + lines + "END:VEVENT\nEND:VCALENDAR\n";
    };
    // Every observance written here carries an RRULE line.
    const auto observance = [](const char *kind, const char *start, const char *rule, const char *from, const char *to) {
        return std::string("BEGIN:") + kind + "\nDTSTART:" + start + "\nRRULE:" + rule + "\nTZOFFSETFROM:" + from +
               "\nTZOFFSETTO:" + to + "\nEND:" + kind + "\n";
    };
    // A change every second from 1970 with equal offsets: followed one change at a time to 2024,
    // it would need over a billion steps.
    const std::string restless = observance("STANDARD", "19700101T000000", "FREQ=SECONDLY", "+0200", "+0200");
    // Each such event comes in a calendar whose Zone0 is the restless zone, so that zone is parsed
    // in every such case.
    const auto event = [&](const std::string &lines) { return calendar({restless}, lines); };
    // From the year 1, every Sunday of every year.
    const std::string sundays = observance("STANDARD", "00010101T000000", "FREQ=YEARLY;BYDAY=SU", "+0100", "+0000");
    // Both observances start on 1 January 1601, while their rules name the last Sundays of October
    // and March.
    const std::string outlook = observance("STANDARD", "16010101T030000", "FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10", "+0200", "+0100") +
                                observance("DAYLIGHT", "16010101T020000", "FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3", "+0100", "+0200");
    // In calendar({sundays, x}, meetingInZone1) the meeting uses the second zone, so x is the zone
    // under test and sundays stands beside it as Zone0.
    const std::string meetingInZone1 = "DTSTART;TZID=Zone1:20240404T120000\nDURATION:PT1H\n";
    struct Case {
        const char *what;
        std::string text;
        Occurrences expected;
        // The window defaults to 4 April 2024; the leap-day cases give their own.
        const char *from = "2024-04-04T00:00Z";
        const char *to = "2024-04-05T00:00Z";
    };
    // Expected times follow from 12:00 local. Zone0 keeps +0200 and gives 10:00Z; the 30 February
    // zone holds +0300 and gives 09:00Z; the pipe case's 10:00 in Madrid in April gives 08:00Z.
    // The rules left out keep their start, while the February 30, sixth Monday and next-year daily
    // rules expect no occurrence at all.
    const std::vector<Case> cases = {
        {"a zone name that leads out of the zone files, to a pipe, is read in the user's zone",
         event("DTSTART;TZID=../../../../../../../../.." + pipe + ":20240404T100000\nDURATION:PT1H\n"),
         {{"2024-04-04T08:00Z", "2024-04-04T09:00Z"}}},
        {"a zone whose rule changes every second keeps the offset it starts with",
         event("DTSTART;TZID=Zone0:20240404T120000\nDURATION:PT1H\n"), {{"2024-04-04T10:00Z", "2024-04-04T11:00Z"}}},
        {"zones that change every Sunday since the year 1 keep the offset they start with",
         calendar({sundays, sundays}, meetingInZone1), {{"2024-04-04T12:00Z", "2024-04-04T13:00Z"}}},
        {"a zone rule on the 30th of February is no rule",
         calendar({sundays, observance("STANDARD", "19700101T000000", "FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=30", "+0100", "+0300")},
                  meetingInZone1),
         {{"2024-04-04T09:00Z", "2024-04-04T10:00Z"}}},
        {"a zone written from 1601, as Outlook does, still changes on the last Sundays of March and October",
         calendar({sundays, outlook}, meetingInZone1), {{"2024-04-04T10:00Z", "2024-04-04T11:00Z"}}},
        {"a rule that would look second by second for February 30 is left out; its start holds",
         event("DTSTART:20240404T080000Z\nDURATION:PT1H\nRRULE:FREQ=SECONDLY;BYMONTH=2;BYMONTHDAY=30\n"),
         {{"2024-04-04T08:00Z", "2024-04-04T09:00Z"}}},
        {"a rule whose hours never come is left out; its start holds",
         event("DTSTART:20240404T080000Z\nDURATION:PT1H\nRRULE:FREQ=HOURLY;INTERVAL=2;BYHOUR=1\n"),
         {{"2024-04-04T08:00Z", "2024-04-04T09:00Z"}}},
        {"a rule that would look day by day for February 30",
         event("DTSTART:20240404T080000Z\nDURATION:PT1H\nRRULE:FREQ=DAILY;BYMONTH=2;BYMONTHDAY=30;COUNT=5\n"), {}},
        {"a rule that would look month by month for a sixth Monday",
         event("DTSTART:20240401T080000Z\nDURATION:PT1H\nRRULE:FREQ=MONTHLY;BYDAY=MO;BYSETPOS=6\n"), {},
         "2024-04-01T00:00Z"},
        {"a daily rule whose next day is more than a year away stops",
         event("DTSTART:20240229T080000Z\nDURATION:PT1H\nRRULE:FREQ=DAILY;BYMONTH=2;BYMONTHDAY=29;COUNT=3\n"), {},
         "2028-02-29T00:00Z", "2028-03-01T00:00Z"},
        {"a yearly rule on a leap day comes round",
         event("DTSTART:20240229T080000Z\nDURATION:PT1H\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29\n"),
         {{"2028-02-29T08:00Z", "2028-02-29T09:00Z"}}, "2028-02-29T00:00Z", "2028-03-01T00:00Z"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // A new file per case, asked once.
        ICalendarFile file(c.text, "Europe/Madrid");
        EXPECT_EQ(occurrences(file, c.from, c.to), c.expected);
    }
}

// Rules of shapes the model of a rule's days did not read, or read wrongly, and rules whose next
// occurrence lies beyond the horizon, with one file kept open (as the app keeps it) and asked about
// the years in between.
TEST(ICalendarFile, RulesOfEveryShapeAreFollowed)
{
    // Every event starts at a UTC time and lasts an hour, so each expected end is its start plus
    // one hour.
    const auto event = [](const char *start, const std::string &lines) {
        return std::string("BEGIN:VCALENDAR\nVERSION:2.0\nBEGIN:VEVENT\nUID:x\nDTSTART:") + start +
               "\nDURATION:PT1H\n" + lines + "END:VEVENT\nEND:VCALENDAR\n";
    };
    struct Case {
        const char *what;
        std::string text;
        std::vector<const char *> asked; // earlier queries on the same file, in order
        const char *from;
        const char *to;
        Occurrences expected;
    };
    // Cases with earlier queries first ask about times before the checked window. A rule whose
    // next occurrence is years away must still be found after queries that found nothing.
    const std::vector<Case> cases = {
        {"the third Wednesday, except summer (a month filter of a monthly rule)",
         event("20250115T090000Z", "RRULE:FREQ=MONTHLY;COUNT=9;BYDAY=+3WE;BYMONTH=1,2,3,4,5,9,10,11,12\n"), {},
         "2025-01-01T00:00Z", "2026-01-01T00:00Z",
         {{"2025-01-15T09:00Z", "2025-01-15T10:00Z"}, {"2025-02-19T09:00Z", "2025-02-19T10:00Z"},
          {"2025-03-19T09:00Z", "2025-03-19T10:00Z"}, {"2025-04-16T09:00Z", "2025-04-16T10:00Z"},
          {"2025-05-21T09:00Z", "2025-05-21T10:00Z"}, {"2025-09-17T09:00Z", "2025-09-17T10:00Z"},
          {"2025-10-15T09:00Z", "2025-10-15T10:00Z"}, {"2025-11-19T09:00Z", "2025-11-19T10:00Z"},
          {"2025-12-17T09:00Z", "2025-12-17T10:00Z"}}},
        {"the Monday of week 20 (week numbers, which libical alone follows)",
         event("20250512T090000Z", "RRULE:FREQ=YEARLY;BYWEEKNO=20;BYDAY=MO\n"), {"2026-01-10T00:00Z"},
         "2027-05-01T00:00Z", "2027-06-01T00:00Z", {{"2027-05-17T09:00Z", "2027-05-17T10:00Z"}}},
        {"the 15th of January and July",
         event("20250115T090000Z", "RRULE:FREQ=MONTHLY;BYMONTH=1,7;BYMONTHDAY=15\n"), {"2025-02-01T00:00Z"},
         "2025-07-01T00:00Z", "2025-08-01T00:00Z", {{"2025-07-15T09:00Z", "2025-07-15T10:00Z"}}},
        {"every ten years, asked about the years before",
         event("20250601T090000Z", "RRULE:FREQ=YEARLY;INTERVAL=10;BYMONTH=6;BYMONTHDAY=1\n"),
         {"2026-03-01T00:00Z", "2030-03-01T00:00Z", "2034-03-01T00:00Z"}, "2035-06-01T00:00Z", "2035-06-02T00:00Z",
         {{"2035-06-01T09:00Z", "2035-06-01T10:00Z"}}},
        {"a daily rule on leap days, asked about the years before",
         event("20240229T090000Z", "RRULE:FREQ=DAILY;BYMONTH=2;BYMONTHDAY=29\n"),
         {"2025-03-01T00:00Z", "2026-03-01T00:00Z", "2027-03-01T00:00Z"}, "2028-02-29T00:00Z", "2028-03-01T00:00Z",
         {{"2028-02-29T09:00Z", "2028-02-29T10:00Z"}}},
        {"a month named twice counts twice for BYSETPOS",
         event("20250920T090000Z", "RRULE:FREQ=YEARLY;BYMONTH=12,12;BYSETPOS=-2\n"), {}, "2025-12-01T00:00Z",
         "2026-01-01T00:00Z", {{"2025-12-20T09:00Z", "2025-12-20T10:00Z"}}},
        {"a rule libical cannot read is left out; the event keeps its start and extra dates",
         event("20250404T090000Z", "RRULE:FREQ=DAILY;BYYEARDAY=100\nRDATE:20250410T090000Z\n"), {},
         "2025-04-01T00:00Z", "2025-05-01T00:00Z",
         {{"2025-04-04T09:00Z", "2025-04-04T10:00Z"}, {"2025-04-10T09:00Z", "2025-04-10T10:00Z"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ICalendarFile file(c.text, "Europe/Madrid");
        // Earlier queries run in order on the same file, and their results are dropped.
        for (const char *t : c.asked)
            (void)around(file, utc(t));
        EXPECT_EQ(occurrences(file, c.from, c.to), c.expected);
    }
}

// A few kilobytes of rules only libical follows, most of which never occur (day by day libical looks
// for those as far as the iterator's end; a year at a time, up to its own limit, which takes a fifth
// of a second): each query takes a bounded number of steps and starts few iterators, and the
// meeting beside them is found at once.
TEST(ICalendarFile, RulesOnlyLibicalFollowsCostABoundedAmount)
{
    std::string text = "BEGIN:VCALENDAR\nVERSION:2.0\n";
    // Each call appends one event from 2024-01-01 10:00Z, an hour long, with the given rule.
    const auto rule = [&](const std::string &uid, const char *rrule) {
        text += "BEGIN:VEVENT\nUID:" + uid + "\nDTSTART:20240101T100000Z\nDURATION:PT1H\nRRULE:" + rrule + "\nEND:VEVENT\n";
    };
    for (int i = 0; i < 2; ++i)
        rule("never-" + std::to_string(i), "FREQ=YEARLY;BYWEEKNO=1;BYMONTH=6;BYDAY=MO");
    for (int i = 0; i < 20; ++i) // day by day, as far as the iterator's end
        rule("february-" + std::to_string(i), "FREQ=DAILY;BYMONTH=2;BYMONTHDAY=31;SKIP=FORWARD");
    for (int i = 0; i < 20; ++i)
        rule("weeks-" + std::to_string(i), "FREQ=YEARLY;BYWEEKNO=-1;BYDAY=TU");
    // The one meeting is weekly from Thursday 4 April 2024 at 09:00; each query below falls at
    // 09:30 on one of its occurrences.
    text += "BEGIN:VEVENT\nUID:meeting\nDTSTART:20240404T090000Z\nDURATION:PT1H\nRRULE:FREQ=WEEKLY\nEND:VEVENT\n"
            "END:VCALENDAR\n";
    ASSERT_LT(text.size(), 8000u);
    ICalendarFile file(text, "UTC");
    std::time_t now = utc("2024-04-04T09:30Z");
    // 7 * 86400 seconds moves each query on by one week.
    for (int query = 0; query < 6; ++query, now += 7 * 86400) {
        SCOPED_TRACE(query);
        // A budget made here, with advance and collect called separately, lets the test read what
        // advance spent before collect gathers the events.
        StepBudget budget{ICalendarFile::stepsPerQuery, ICalendarFile::stepsPerQuery, 0};
        file.advance(now - 60, now + 60, budget);
        EXPECT_LE(budget.taken, ICalendarFile::stepsPerQuery);
        EXPECT_EQ(budget.starts, 0); // spent, so that the rest wait for later queries
        std::vector<CalendarEvent> found;
        file.collect(now - 60, now + 60, found);
        // Only the weekly meeting overlaps each window, found though most rules are still waiting.
        EXPECT_EQ(found.size(), 1u);
    }
    // Every rule has been started by now; the week rules found their Tuesdays.
    std::vector<CalendarEvent> found;
    // Forty more queries give every rule its share of budgets. Their results pile up in found and
    // are thrown away before the one query that is checked.
    for (int query = 0; query < 40; ++query)
        file.appendEvents(utc("2024-12-24T00:00Z"), utc("2024-12-25T00:00Z"), found);
    found.clear();
    file.appendEvents(utc("2024-12-24T00:00Z"), utc("2024-12-25T00:00Z"), found);
    // One for each weeks- rule, on Tuesday 24 December; the never and february rules add nothing.
    EXPECT_EQ(found.size(), 20u);
}

// Rules that cannot be read or followed are said once per file, however many there are.
TEST(ICalendarFile, RulesLeftOutAreLoggedOncePerFile)
{
    // Static so the capture-less lambda, which converts to QtMessageHandler, can reach it.
    static QStringList logged;
    // A static keeps its contents between runs of the test in one process.
    logged.clear();
    // Only messages of the "vorelo.calendar" category are kept.
    const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &context, const QString &text) {
        if (context.category && std::string(context.category) == "vorelo.calendar")
            logged << text;
    });
    std::string text = "BEGIN:VCALENDAR\nVERSION:2.0\n";
    // Of the four rules, the expected "3 " prefix counts three left out; FREQ=WEEKLY is followed.
    for (const char *rule : {"FREQ=DAILY;BYYEARDAY=100", "FREQ=MONTHLY;BYWEEKNO=3", "FREQ=HOURLY;BYMONTH=2", "FREQ=WEEKLY"})
        text += std::string("BEGIN:VEVENT\nUID:") + rule + "\nDTSTART:20250404T090000Z\nRRULE:" + rule + "\nEND:VEVENT\n";
    text += "END:VCALENDAR\n";
    ICalendarFile file(text, "UTC");
    // A monthly rule naming two months is one the file follows, so this file must log nothing.
    ICalendarFile fine("BEGIN:VEVENT\nUID:x\nDTSTART:20250404T090000Z\nRRULE:FREQ=MONTHLY;BYMONTH=1,7\nEND:VEVENT\n", "UTC");
    // Events are read when a query comes near them; asked twice, the file says it once.
    for (ICalendarFile *f : {&file, &fine})
        for (int i = 0; i < 2; ++i)
            (void)around(*f, utc("2025-04-04T09:30Z"));
    // Restored before the assertions, so a failing ASSERT_EQ, which returns at once, does not
    // leave the handler installed.
    qInstallMessageHandler(previous);
    ASSERT_EQ(logged.size(), 1);
    // One message for the whole file, starting with the number of rules left out.
    EXPECT_TRUE(logged[0].startsWith(QStringLiteral("3 "))) << logged[0].toStdString();
}

// Zones as calendar programs define them, and how far from the present their events may lie. A
// meeting at 12:00 in Central Europe is at 10:00Z in summer and 11:00Z in winter.
TEST(ICalendarFile, ReadsZonesAsCalendarProgramsDefineThem)
{
    const auto observance = [](const char *kind, const char *start, const std::string &rule, const char *from, const char *to) {
        return std::string("BEGIN:") + kind + "\nDTSTART:" + start + "\nRRULE:" + rule + "\nTZOFFSETFROM:" + from +
               "\nTZOFFSETTO:" + to + "\nEND:" + kind + "\n";
    };
    // Standard time from the last Sunday of October, summer time from the last Sunday of March.
    const auto europe = [&](const char *october, const std::string &octoberParts, const char *march, const std::string &marchParts) {
        // +0200 to +0100 from October, +0100 to +0200 from March; each parts string ends in ';'
        // and goes before BYDAY.
        return observance("STANDARD", october, "FREQ=YEARLY;" + octoberParts + "BYDAY=-1SU;BYMONTH=10", "+0200", "+0100") +
               observance("DAYLIGHT", march, "FREQ=YEARLY;" + marchParts + "BYDAY=-1SU;BYMONTH=3", "+0100", "+0200");
    };
    // lotus names the change's hour and minute in both rules, twiceADay differs only in BYHOUR=1,2
    // for March, and outlook starts in 1601 with no extra parts.
    const std::string lotus = europe("19501029T030000", "BYMINUTE=0;BYHOUR=3;", "19500326T020000", "BYMINUTE=0;BYHOUR=2;");
    const std::string twiceADay = europe("19501029T030000", "BYMINUTE=0;BYHOUR=3;", "19500326T020000", "BYMINUTE=0;BYHOUR=1,2;");
    const std::string outlook = europe("16011028T030000", "", "16010325T020000", "");
    // Zones named Zone0, Zone1, ..., each with a meeting at 12:00 on `day`.
    const auto meetings = [](const std::vector<std::string> &zones, const std::string &day) {
        std::string text = "BEGIN:VCALENDAR\nVERSION:2.0\n";
        for (size_t i = 0; i < zones.size(); ++i) {
            const std::string id = "Zone" + std::to_string(i);
            // Each zone's event has a UID equal to the zone's name and starts at 12:00 local on
            // `day`.
            text += "BEGIN:VTIMEZONE\nTZID:" + id + "\n" + zones[i] + "END:VTIMEZONE\nBEGIN:VEVENT\nUID:" + id +
                    "\nDTSTART;TZID=" + id + ":" + day + "T120000\nDURATION:PT1H\nEND:VEVENT\n";
        }
        return text + "END:VCALENDAR\n";
    };
    struct Case {
        const char *what;
        std::string text;
        const char *from;
        const char *to;
        Occurrences expected;
    };
    // The last case has two zones, each with a meeting, so the same occurrence is expected twice.
    const std::vector<Case> cases = {
        {"Lotus Notes repeats the change's hour and minute in its rules: a June meeting is in summer time",
         meetings({lotus}, "20240612"), "2024-06-12T00:00Z", "2024-06-13T00:00Z", {{"2024-06-12T10:00Z", "2024-06-12T11:00Z"}}},
        {"and a January one in standard time", meetings({lotus}, "20240117"), "2024-01-17T00:00Z", "2024-01-18T00:00Z",
         {{"2024-01-17T11:00Z", "2024-01-17T12:00Z"}}},
        {"a rule changing at two hours of a day is no zone rule: summer time began once, in March 1950",
         meetings({twiceADay}, "20240612"), "2024-06-12T00:00Z", "2024-06-13T00:00Z",
         {{"2024-06-12T11:00Z", "2024-06-12T12:00Z"}}},
        {"zones written from 1601 still change in the year 2500", meetings({outlook, outlook}, "25000612"),
         "2500-06-12T00:00Z", "2500-06-13T00:00Z",
         {{"2500-06-12T10:00Z", "2500-06-12T11:00Z"}, {"2500-06-12T10:00Z", "2500-06-12T11:00Z"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ICalendarFile file(c.text, "Europe/Madrid");
        EXPECT_EQ(occurrences(file, c.from, c.to), c.expected);
    }
}

// Events centuries ahead are read only when the clock comes near them: until then their dates
// (and the zone changes up to them) are not worked out, and then they hold as any other event.
TEST(ICalendarFile, EventsFarAheadAreReadWhenTheirTimeComes)
{
    std::string text = "BEGIN:VCALENDAR\nVERSION:2.0\n";
    // Twenty zones in the 1601 form, each with a one-hour meeting at 12:00 local on 12 June 2500.
    for (int i = 0; i < 20; ++i) {
        const std::string id = "Zone" + std::to_string(i);
        text += "BEGIN:VTIMEZONE\nTZID:" + id +
                "\nBEGIN:STANDARD\nDTSTART:16011028T030000\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\nTZOFFSETFROM:+0200\n"
                "TZOFFSETTO:+0100\nEND:STANDARD\nBEGIN:DAYLIGHT\nDTSTART:16010325T020000\nRRULE:FREQ=YEARLY;BYDAY=-1SU;"
                "BYMONTH=3\nTZOFFSETFROM:+0100\nTZOFFSETTO:+0200\nEND:DAYLIGHT\nEND:VTIMEZONE\nBEGIN:VEVENT\nUID:far-" +
                id + "\nDTSTART;TZID=" + id + ":25000612T120000\nDTEND;TZID=" + id + ":25000612T130000\nEND:VEVENT\n";
    }
    // Besides those, "now" runs at 09:00Z on 4 April 2024, and "weekly" runs for half an hour
    // every week from 09:00 on 1 January 2500 in Zone3.
    text += "BEGIN:VEVENT\nUID:now\nDTSTART:20240404T090000Z\nDTEND:20240404T100000Z\nEND:VEVENT\n"
            "BEGIN:VEVENT\nUID:weekly\nDTSTART;TZID=Zone3:25000101T090000\nDURATION:PT30M\nRRULE:FREQ=WEEKLY\nEND:VEVENT\n"
            "END:VCALENDAR\n";
    ICalendarFile file(text, "UTC");
    // Only the 2024 event, found without working out any of the 2500 dates.
    EXPECT_EQ(occurrences(file, "2024-04-04T08:00Z", "2024-04-04T12:00Z"), (Occurrences{{"2024-04-04T09:00Z", "2024-04-04T10:00Z"}}));
    EXPECT_EQ(occurrences(file, "2025-04-04T08:00Z", "2025-04-04T12:00Z"), Occurrences{});
    // After queries in 2024 and 2025, only "now" has been read.
    EXPECT_EQ(file.eventCount(), 1u);

    // In June 2500, with summer time at +0200, each 12:00 meeting is at 10:00Z: twenty equal
    // pairs.
    EXPECT_EQ(occurrences(file, "2500-06-12T00:00Z", "2500-06-13T00:00Z"), Occurrences(20, {"2500-06-12T10:00Z", "2500-06-12T11:00Z"}));
    // The weekly one from Friday 1 January, in summer time.
    EXPECT_EQ(occurrences(file, "2500-06-11T00:00Z", "2500-06-12T00:00Z"), (Occurrences{{"2500-06-11T07:00Z", "2500-06-11T07:30Z"}}));
    // 20 zone meetings plus "now" and "weekly": every event read once the queries reached 2500.
    EXPECT_EQ(file.eventCount(), 22u);
}
