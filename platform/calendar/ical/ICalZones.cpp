#include "platform/calendar/ical/ICalZones.hpp"

#include "platform/calendar/ical/RecurrenceParts.hpp"

#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <vector>

namespace vorelo {

namespace {

// Longer than any IANA id or Windows zone name.
constexpr size_t kLongestName = 64;

// At most one time of day: writers such as Lotus Notes repeat the change's hour and minute as BY
// parts.
template <size_t N> bool oneTimePart(const short (&values)[N], int highest)
{
    const size_t n = byCount(values);
    return n == 0 || (n == 1 && values[0] >= 0 && values[0] <= highest);
}

// The rules real zones change by: one change a year, on a day of one month (a weekday counted in
// it, a fixed day, or the first given weekday in a run of seven days) that some year has, at one
// time of day. libical expands a zone's rules from their start to the year asked for, keeping every
// change while the file is read, and looks for the first change of a rule until the year 20000: a
// rule that changes every week, starts in the year 1 or names the 30th of February would cost it
// seconds and hundreds of megabytes.
bool isZoneRule(const icalrecurrencetype &r, const icaltimetype &start)
{
    if (r.freq != ICAL_YEARLY_RECURRENCE || r.rscale || r.skip != ICAL_SKIP_OMIT || !oneTimePart(r.by_second, 59) ||
        !oneTimePart(r.by_minute, 59) || !oneTimePart(r.by_hour, 23) || byCount(r.by_year_day) ||
        byCount(r.by_week_no) || byCount(r.by_month) > 1 || icaltime_is_null_time(start))
        return false;
    const int month = byCount(r.by_month) ? r.by_month[0] : start.month;
    if (month < 1 || month > 12)
        return false;
    const int longest = icaltime_days_in_month(month, 2000); // a leap year
    const size_t days = byCount(r.by_day);
    const size_t monthDays = byCount(r.by_month_day);
    const size_t positions = byCount(r.by_set_pos);
    if (days == 0) { // a fixed day, the start's when none is named
        const int day = monthDays ? r.by_month_day[0] : start.day;
        return monthDays <= 1 && positions == 0 && day != 0 && std::abs(day) <= longest;
    }
    if (days > 1 || byCount(r.by_month) == 0)
        return false;
    if (const int position = icalrecurrencetype_day_position(r.by_day[0]))
        return monthDays == 0 && positions == 0 && std::abs(position) <= 5; // "the last Sunday"
    if (positions)
        return positions == 1 && monthDays == 0 && r.by_set_pos[0] != 0 && std::abs(r.by_set_pos[0]) <= 5;
    if (monthDays == 0 || monthDays > 7)
        return false; // every Sunday of the month
    const auto [lowest, highest] = std::minmax_element(r.by_month_day, r.by_month_day + monthDays);
    return *lowest > 0 && *lowest <= longest && *highest - *lowest < 7;
}

// Changes before this year are not expanded: zones written by Outlook start in 1601, some in the
// year 1, and no event of a calendar read here is that old.
constexpr int kEarliestZoneYear = 1900;

// Moves an observance that starts earlier to the same day and time in kEarliestZoneYear.
void clampStart(icalcomponent *observance)
{
    icalproperty *start = icalcomponent_get_first_property(observance, ICAL_DTSTART_PROPERTY);
    if (!start)
        return;
    icaltimetype t = icalproperty_get_dtstart(start);
    if (icaltime_is_null_time(t) || t.year >= kEarliestZoneYear)
        return;
    t.year = kEarliestZoneYear;
    t.day = std::min(t.day, icaltime_days_in_month(t.month, t.year));
    icalproperty_set_dtstart(start, t);
}

// A copy of a zone serves the years from its first on for this many years.
constexpr int kSpanYears = 4;
// It starts this many years before its first, so that the changes of those years are real (a start
// moved later is a change of its own, on the start's day rather than the rule's).
constexpr int kSpanLead = 3;
// Copies kept per zone: the present, the hours prepared ahead across a new year, one more.
constexpr size_t kSpansKept = 3;
// Copies made per zone at most: dates scattered over the centuries (a long list of left-out dates)
// are then converted with the whole zone, whose changes libical works out once.
constexpr int kMostSpans = 16;

// Whether moving the starts of a zone's rules to a later year leaves their later changes as they
// were: one rule per observance, every year, not counted, not on a leap day.
bool isMovable(icalcomponent *definition)
{
    for (icalcomponent *part = icalcomponent_get_first_component(definition, ICAL_ANY_COMPONENT); part;
         part = icalcomponent_get_next_component(definition, ICAL_ANY_COMPONENT)) {
        icalproperty *start = icalcomponent_get_first_property(part, ICAL_DTSTART_PROPERTY);
        const int rules = icalcomponent_count_properties(part, ICAL_RRULE_PROPERTY);
        if (rules == 0)
            continue;
        if (rules > 1 || !start)
            return false;
        const icaltimetype t = icalproperty_get_dtstart(start);
        const icalrecurrencetype r = icalproperty_get_rrule(icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY));
        if (r.count != 0 || r.interval > 1 || (t.month == 2 && t.day == 29))
            return false;
    }
    return true;
}

// A copy of a zone whose rules start kSpanLead years before `first` and end kSpanYears after it:
// the same changes over those years, found without stepping through the years before.
icaltimezone *spanOf(icalcomponent *definition, int first)
{
    icalcomponent *copy = icalcomponent_new_clone(definition);
    const int from = first - kSpanLead;
    const int last = first + kSpanYears;
    for (icalcomponent *part = icalcomponent_get_first_component(copy, ICAL_ANY_COMPONENT); part;
         part = icalcomponent_get_next_component(copy, ICAL_ANY_COMPONENT)) {
        icalproperty *rule = icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY);
        icalproperty *start = icalcomponent_get_first_property(part, ICAL_DTSTART_PROPERTY);
        if (!rule || !start)
            continue;
        icalrecurrencetype r = icalproperty_get_rrule(rule);
        icaltimetype t = icalproperty_get_dtstart(start);
        if ((!icaltime_is_null_time(r.until) && r.until.year < from) || t.year > last)
            continue; // over before, or not begun: as it is
        if (t.year < from) {
            t.year = from;
            icalproperty_set_dtstart(start, t);
        }
        if (icaltime_is_null_time(r.until) || r.until.year > last) {
            r.until = icaltime_null_time();
            r.until.year = last;
            r.until.month = 12;
            r.until.day = 31;
            r.until.hour = 23;
            r.until.minute = 59;
            r.until.second = 59;
            icalproperty_set_rrule(rule, r);
        }
    }
    icaltimezone *zone = icaltimezone_new();
    if (!zone)
        return nullptr;
    if (!icaltimezone_set_component(zone, copy)) {
        icalcomponent_free(copy);
        icaltimezone_free(zone, 1);
        return nullptr;
    }
    return zone;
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
             part = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
            clampStart(part);
            icalproperty *start = icalcomponent_get_first_property(part, ICAL_DTSTART_PROPERTY);
            const icaltimetype from = start ? icalproperty_get_dtstart(start) : icaltime_null_time();
            for (icalproperty *rule = icalcomponent_get_first_property(part, ICAL_RRULE_PROPERTY); rule;
                 rule = icalcomponent_get_next_property(part, ICAL_RRULE_PROPERTY))
                if (!isZoneRule(icalproperty_get_rrule(rule), from))
                    wild.emplace_back(part, rule);
        }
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
    const icaltimezone *zone = calendar ? own(icalcomponent_get_timezone(calendar, tzid)) : nullptr;
    if (!zone)
        zone = namedZone(name);
    const std::string bare = undecorated(name);
    if (!zone && calendar && !bare.empty()) {
        const auto &ids = undecoratedIds(calendar);
        if (const auto match = ids.find(matchKey(name)); match != ids.end())
            zone = own(icalcomponent_get_timezone(calendar, match->second.c_str()));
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

ICalZones::~ICalZones()
{
    for (auto &[zone, own] : own_)
        for (auto &[first, copy] : own.spans)
            icaltimezone_free(copy, 1);
}

const icaltimezone *ICalZones::own(const icaltimezone *zone)
{
    if (zone) {
        auto [it, added] = own_.try_emplace(zone);
        if (added) {
            it->second.definition = icaltimezone_get_component(const_cast<icaltimezone *>(zone));
            it->second.copied = it->second.definition && isMovable(it->second.definition);
        }
    }
    return zone;
}

const icaltimezone *ICalZones::around(const icaltimezone *zone, int year)
{
    const auto it = own_.find(zone);
    if (it == own_.end() || !it->second.copied || year < 0)
        return zone;
    Own &own = it->second;
    const int first = year - year % kSpanYears;
    if (first - kSpanLead <= kEarliestZoneYear)
        return zone; // its rules start no earlier anyway
    for (const auto &[from, copy] : own.spans)
        if (from == first)
            return copy;
    if (own.made == kMostSpans)
        return zone;
    icaltimezone *copy = spanOf(own.definition, first);
    if (!copy)
        return zone;
    ++own.made;
    if (own.spans.size() == kSpansKept) {
        icaltimezone_free(own.spans.front().second, 1);
        own.spans.erase(own.spans.begin());
    }
    own.spans.emplace_back(first, copy);
    return copy;
}

std::time_t ICalZones::instant(const icaltimetype &wall, const icaltimezone *zone)
{
    return icaltime_as_timet_with_zone(wall, around(zone, wall.year));
}

icaltimetype ICalZones::wallClock(std::time_t instant, const icaltimezone *zone)
{
    const int year = icaltime_from_timet_with_zone(instant, 0, nullptr).year;
    icaltimetype wall = icaltime_from_timet_with_zone(instant, 0, const_cast<icaltimezone *>(around(zone, year)));
    wall.zone = zone; // a time of the zone itself, not of its copy
    return wall;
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
