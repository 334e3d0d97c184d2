#pragma once
#include <libical/ical.h>

#include <ctime>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace vorelo {

// The zones that the TZIDs of one calendar text name. Writers name a zone by a VTIMEZONE of their
// own, by its IANA id, by its Windows name (Exchange, Outlook), or by one of these decorated with a
// vendor prefix, quotes or a trailing number; each is tried in that order, the plainest first.
//
// libical works out a zone's changes from its first one (Outlook writes 1601) up to the year a time
// is converted in, and keeps them: a zone of the file's own is therefore converted through a copy of
// it that starts a few years before the time and ends a few years after, so that the cost of a
// conversion is that of the years around it.
class ICalZones {
public:
    ICalZones() = default;
    ~ICalZones();
    ICalZones(const ICalZones &) = delete;
    ICalZones &operator=(const ICalZones &) = delete;

    // Makes the VTIMEZONEs of a calendar safe to use; call before any of its zones is looked up.
    static void tame(icalcomponent *calendar);
    // The zone tzid names for an event of calendar (none for an event outside a calendar), or
    // nullptr when nothing names it.
    const icaltimezone *find(icalcomponent *calendar, const char *tzid);
    // The instant of a wall-clock time in zone.
    std::time_t instant(const icaltimetype &wall, const icaltimezone *zone);
    // The wall-clock time in zone at an instant, marked as a time of zone.
    icaltimetype wallClock(std::time_t instant, const icaltimezone *zone);

private:
    // A zone of the file's own and the copies of it made for the years last converted in.
    struct Own {
        icalcomponent *definition = nullptr;
        bool copied = false; // whether its rules allow copies that start later
        std::vector<std::pair<int, icaltimezone *>> spans; // by the first year each is for
        int made = 0;
    };

    // The TZIDs of a calendar's VTIMEZONEs by what they have in common with decorated names.
    const std::map<std::string, std::string> &undecoratedIds(icalcomponent *calendar);
    const icaltimezone *own(const icaltimezone *zone);
    // The zone to convert a time of `year` with: a copy for the years around it, or zone itself.
    const icaltimezone *around(const icaltimezone *zone, int year);

    std::map<std::pair<icalcomponent *, std::string>, const icaltimezone *> found_;
    std::map<icalcomponent *, std::map<std::string, std::string>> undecorated_;
    std::map<const icaltimezone *, Own> own_;
};

} // namespace vorelo
