#pragma once
// A valid invitation of about 1 MB: 2,000 zones as Outlook writes them (standard and daylight time,
// one change a year each, from 1601), an event in each at 12:00 on `day` (in the year 2500 unless
// told), and a meeting at `meeting`.
#include <ctime>
#include <string>

namespace vorelo::bench {

inline std::string farFutureCalendar(std::time_t meeting, const std::string &day = "25000612", int zones = 2000)
{
    char start[17], end[17];
    std::tm t{};
    ::gmtime_r(&meeting, &t);
    std::strftime(start, sizeof start, "%Y%m%dT%H%M%SZ", &t);
    const std::time_t meetingEnd = meeting + 3600;
    ::gmtime_r(&meetingEnd, &t);
    std::strftime(end, sizeof end, "%Y%m%dT%H%M%SZ", &t);
    std::string text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Microsoft Corporation//Outlook 16.0 MIMEDIR//EN\r\n"
                       "METHOD:REQUEST\r\n";
    for (int i = 0; i < zones; ++i) {
        const std::string id = "W. Europe Standard Time " + std::to_string(i);
        text += "BEGIN:VTIMEZONE\r\nTZID:" + id +
                "\r\nBEGIN:STANDARD\r\nDTSTART:16011028T030000\r\nRRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=10\r\n"
                "TZOFFSETFROM:+0200\r\nTZOFFSETTO:+0100\r\nEND:STANDARD\r\nBEGIN:DAYLIGHT\r\nDTSTART:16010325T020000\r\n"
                "RRULE:FREQ=YEARLY;BYDAY=-1SU;BYMONTH=3\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\nEND:DAYLIGHT\r\n"
                "END:VTIMEZONE\r\n";
        text += "BEGIN:VEVENT\r\nDTEND;TZID=\"" + id + "\":" + day + "T130000\r\nDTSTAMP:20240101T090000Z\r\nDTSTART;TZID=\"" +
                id + "\":" + day + "T120000\r\nSEQUENCE:0\r\nSUMMARY;LANGUAGE=en-us:Review " + std::to_string(i) +
                "\r\nTRANSP:OPAQUE\r\nUID:040000008200E00074C5B7101A82E00800000000" + std::to_string(100000 + i) +
                "\r\nEND:VEVENT\r\n";
    }
    text += std::string("BEGIN:VEVENT\r\nDTSTART:") + start + "\r\nDTEND:" + end +
            "\r\nDTSTAMP:20240101T090000Z\r\nSUMMARY:Meeting now\r\nUID:meeting-now@bench\r\nEND:VEVENT\r\n";
    return text + "END:VCALENDAR\r\n";
}

} // namespace vorelo::bench
