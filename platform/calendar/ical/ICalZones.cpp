#include "platform/calendar/ical/ICalZones.hpp"

#include "platform/calendar/ical/RecurrenceParts.hpp"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cctype>
#include <vector>

namespace vorelo {

namespace {

// Longer than any IANA id or Windows zone name.
constexpr size_t kLongestName = 64;

// The rules real zones change by: once or twice a year, on a day of one month. libical expands a
// zone's rules from their start to the year asked for without a limit, so a rule that yields every
// second, or never, would keep it busy for hours.
bool isZoneRule(const icalrecurrencetype &r)
{
    return r.freq == ICAL_YEARLY_RECURRENCE && byCount(r.by_second) == 0 && byCount(r.by_minute) == 0 &&
           byCount(r.by_hour) == 0 && byCount(r.by_year_day) == 0 && byCount(r.by_week_no) == 0 &&
           byCount(r.by_month) <= 1 && byCount(r.by_day) <= 1 && byCount(r.by_month_day) <= 7;
}

// An IANA id as the system's zone files name it. libical opens the file a name gives, so anything
// else (a path out of the zone folder, a device) never reaches it.
bool isZoneName(const std::string &name)
{
    if (name.empty() || name.size() > kLongestName || !std::isalpha(static_cast<unsigned char>(name.front())) || name.back() == '/')
        return false;
    char previous = 0;
    for (const char c : name) {
        const bool allowed = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '+' || c == '/';
        if (!allowed || (c == '/' && previous == '/'))
            return false;
        previous = c;
    }
    return true;
}

const icaltimezone *systemZone(const std::string &name)
{
    return isZoneName(name) ? icaltimezone_get_builtin_timezone(name.c_str()) : nullptr;
}

// An IANA id, or a Windows zone name mapped to one (the mapping's default region).
const icaltimezone *namedZone(const std::string &name)
{
    if (name.size() > kLongestName)
        return nullptr;
    if (const icaltimezone *zone = systemZone(name))
        return zone;
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString iana;
    icu::TimeZone::getIDForWindowsID(icu::UnicodeString::fromUTF8(name), nullptr, iana, status);
    if (U_FAILURE(status) || iana.isEmpty())
        return nullptr;
    std::string id;
    iana.toUTF8String(id);
    return systemZone(id);
}

// The name without what writers add around it: spaces, quotes and other marks at either end, and
// a trailing number ("W. Europe Standard Time 1").
std::string undecorated(std::string name)
{
    const auto isMark = [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); };
    const auto trim = [&] {
        while (!name.empty() && isMark(name.back()))
            name.pop_back();
        size_t first = 0;
        while (first < name.size() && isMark(name[first]))
            ++first;
        name.erase(0, first);
    };
    trim();
    size_t digits = name.size();
    while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1])))
        --digits;
    if (digits > 0 && digits < name.size() && name[digits - 1] == ' ') {
        name.resize(digits);
        trim();
    }
    return name;
}

// What two names that differ only by decoration or case have in common.
std::string matchKey(const std::string &name)
{
    std::string key = undecorated(name);
    for (char &c : key)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

} // namespace

void ICalZones::tame(icalcomponent *calendar)
{
    std::vector<std::pair<icalcomponent *, icalproperty *>> wild;
    for (icalcomponent *zone = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT); zone;
         zone = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT))
        for (icalcomponent *part = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT); part;
             part = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT))
            for (icalproperty *rule = icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY); rule;
                 rule = icalcomponent_get_next_property(part, ICAL_RRULE_PROPERTY))
                if (!isZoneRule(icalproperty_get_rrule(rule)))
                    wild.emplace_back(part, rule);
    // Without its rule an observance is the one change at its start.
    for (const auto &[part, rule] : wild) {
        icalcomponent_remove_property(part, rule);
        icalproperty_free(rule);
    }
}

const icaltimezone *ICalZones::find(icalcomponent *calendar, const char *tzid)
{
    if (!tzid || !*tzid)
        return nullptr;
    auto [it, added] = found_.try_emplace({calendar, tzid}, nullptr);
    if (!added)
        return it->second;
    const std::string name = tzid;
    const icaltimezone *zone = calendar ? icalcomponent_get_timezone(calendar, tzid) : nullptr;
    if (!zone)
        zone = namedZone(name);
    const std::string bare = undecorated(name);
    if (!zone && calendar && !bare.empty()) {
        const auto &ids = undecoratedIds(calendar);
        if (const auto own = ids.find(matchKey(name)); own != ids.end())
            zone = icalcomponent_get_timezone(calendar, own->second.c_str());
    }
    // A vendor's path before the id ("/mozilla.org/20050126_1/Europe/Berlin"): its longest tail
    // that names a zone.
    for (size_t from = 0; !zone && from != std::string::npos && from < bare.size();) {
        if (bare.size() - from <= kLongestName)
            zone = namedZone(bare.substr(from));
        from = bare.find('/', from);
        if (from != std::string::npos)
            ++from;
    }
    it->second = zone;
    return zone;
}

const std::map<std::string, std::string> &ICalZones::undecoratedIds(icalcomponent *calendar)
{
    auto [it, added] = undecorated_.try_emplace(calendar);
    if (added)
        for (icalcomponent *c = icalcomponent_get_first_component(calendar, ICAL_VTIMEZONE_COMPONENT); c;
             c = icalcomponent_get_next_component(calendar, ICAL_VTIMEZONE_COMPONENT)) {
            icalproperty *own = icalcomponent_get_first_property(c, ICAL_TZID_PROPERTY);
            if (const char *id = own ? icalproperty_get_tzid(own) : nullptr)
                it->second.try_emplace(matchKey(id), id);
        }
    return it->second;
}

} // namespace vorelo
