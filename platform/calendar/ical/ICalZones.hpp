#pragma once
#include <libical/ical.h>

#include <map>
#include <string>
#include <utility>

namespace vorelo {

// The zones that the TZIDs of one calendar text name. Writers name a zone by a VTIMEZONE of their
// own, by its IANA id, by its Windows name (Exchange, Outlook), or by one of these decorated with a
// vendor prefix, quotes or a trailing number; each is tried in that order, the plainest first.
class ICalZones {
public:
    // Makes the VTIMEZONEs of a calendar safe to use; call before any of its zones is looked up.
    static void tame(icalcomponent *calendar);
    // The zone tzid names for an event of calendar (none for an event outside a calendar), or
    // nullptr when nothing names it.
    const icaltimezone *find(icalcomponent *calendar, const char *tzid);

private:
    // The TZIDs of a calendar's VTIMEZONEs by what they have in common with decorated names.
    const std::map<std::string, std::string> &undecoratedIds(icalcomponent *calendar);

    std::map<std::pair<icalcomponent *, std::string>, const icaltimezone *> found_;
    std::map<icalcomponent *, std::map<std::string, std::string>> undecorated_;
};

} // namespace vorelo
