// Calendar files as calendar programs, damaged disks or hostile senders leave them: parsing and
// expanding never crash or stall, each query keeps to its step budget, and every occurrence it
// answers overlaps the window asked about with a length within the bound.
#include "platform/calendar/ical/ICalendarFile.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string_view>
#include <vector>

using vorelo::ICalendarFile;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // The user's zone, for times without one; chosen by the size so that the text stays whole.
    static const char *const zones[] = {"UTC", "Europe/Madrid", "America/Los_Angeles", "Asia/Kolkata"};
    ICalendarFile file(std::string_view(reinterpret_cast<const char *>(data), size), zones[size % 4]);

    // Queries as the calendar thread makes them: around the present and prepared hours ahead, a
    // few minutes later, after a suspend of two years, and back thirty years.
    constexpr std::time_t now = 1712224800; // 2024-04-04 10:00 UTC
    constexpr std::time_t ahead = 6 * 3600;
    constexpr std::time_t year = 365 * 86400;
    const std::time_t queries[][2] = {{now - 60, now + 60 + ahead},
                                      {now + 240, now + 360 + ahead},
                                      {now + 2 * year, now + 2 * year + 120 + ahead},
                                      {now - 30 * year, now - 30 * year + 120 + ahead}};
    for (const auto &[from, to] : queries) {
        std::vector<vorelo::CalendarEvent> found;
        if (file.appendEvents(from, to, found) > ICalendarFile::stepsPerQuery)
            std::abort();
        for (const vorelo::CalendarEvent &e : found) {
            const double start = e.start.toUnix();
            const double end = e.end.toUnix();
            if (!(start <= double(to) && end > double(from) && end >= start &&
                  end - start <= double(ICalendarFile::longestEventSeconds)))
                std::abort();
        }
    }
    return 0;
}
