#include "platform/calendar/ical/ICalendarFile.hpp"

#include <algorithm>
#include <deque>
#include <libical/ical.h>
#include <limits>
#include <map>
#include <set>

namespace vorelo {

namespace {

// A rule without COUNT jumps ahead when it is further behind than this.
constexpr std::time_t kJumpDistance = 2 * 86400;

std::time_t toUnix(icaltimetype t, const icaltimezone *fallback)
{
    return icaltime_as_timet_with_zone(t, t.zone ? t.zone : fallback);
}

// A date-time property's value with its TZID resolved against the calendar's own zones first.
icaltimetype withZone(icalcomponent *calendar, icalproperty *property, icaltimetype value)
{
    if (value.zone || icaltime_is_utc(value))
        return value;
    icalparameter *tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER);
    if (!tzid)
        return value;
    const char *id = icalparameter_get_tzid(tzid);
    if (!id)
        return value;
    const icaltimezone *zone = calendar ? icalcomponent_get_timezone(calendar, id) : nullptr;
    if (!zone)
        zone = icaltimezone_get_builtin_timezone_from_tzid(id);
    if (!zone)
        zone = icaltimezone_get_builtin_timezone(id);
    if (zone)
        value.zone = zone;
    return value;
}

struct RuleCursor {
    icalrecurrencetype rule;
    icalrecur_iterator *it = nullptr;
    std::deque<std::time_t> ahead; // occurrences after `floor`, in order
    std::time_t floor = std::numeric_limits<std::time_t>::min();
    bool done = false;

    explicit RuleCursor(icalrecurrencetype r) : rule(r) {}
    RuleCursor(const RuleCursor &) = delete;
    RuleCursor(RuleCursor &&o) noexcept : rule(o.rule), it(o.it), ahead(std::move(o.ahead)), floor(o.floor), done(o.done)
    {
        o.it = nullptr;
    }
    ~RuleCursor()
    {
        if (it)
            icalrecur_iterator_free(it);
    }
};

struct Event {
    icaltimetype dtstart{};
    const icaltimezone *zone = nullptr; // the zone its times are read in
    std::time_t start = 0;
    std::time_t duration = 0;
    bool allDay = false;
    bool free = false;
    std::vector<RuleCursor> rules;
    std::vector<std::time_t> rdates;
    std::set<std::time_t> skipped; // EXDATEs and occurrences replaced by a changed copy

    bool recurs() const { return !rules.empty() || !rdates.empty(); }
};

} // namespace

struct ICalendarFile::Impl {
    icalcomponent *root = nullptr;
    const icaltimezone *floating = nullptr;
    std::vector<Event> events;

    ~Impl()
    {
        events.clear(); // the iterators before the tree their zones live in
        if (root)
            icalcomponent_free(root);
    }

    void read(icalcomponent *calendar, icalcomponent *vevent)
    {
        const icaltimetype start = icalcomponent_get_dtstart(vevent);
        if (icaltime_is_null_time(start) || !icaltime_is_valid_time(start))
            return;
        Event e;
        e.dtstart = start;
        e.allDay = start.is_date;
        e.zone = start.zone ? start.zone : floating;
        e.start = toUnix(start, e.zone);
        const icaltimetype end = icalcomponent_get_dtend(vevent);
        if (!icaltime_is_null_time(end))
            e.duration = std::max<std::time_t>(0, toUnix(end, e.zone) - e.start);
        else if (e.allDay)
            e.duration = 86400;
        if (icalproperty *transp = icalcomponent_get_first_property(vevent, ICAL_TRANSP_PROPERTY))
            e.free = icalproperty_get_transp(transp) == ICAL_TRANSP_TRANSPARENT;

        // A changed occurrence is an event of its own; the master skips the one it replaces.
        if (icalcomponent_get_first_property(vevent, ICAL_RECURRENCEID_PROPERTY)) {
            events.push_back(std::move(e));
            return;
        }
        for (icalproperty *p = icalcomponent_get_first_property(vevent, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(vevent, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype rule = icalproperty_get_rrule(p);
            if (rule.freq != ICAL_NO_RECURRENCE)
                e.rules.emplace_back(rule);
        }
        for (icalproperty *p = icalcomponent_get_first_property(vevent, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(vevent, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
            const icaltimetype t = icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
            if (!icaltime_is_null_time(t))
                e.rdates.push_back(toUnix(withZone(calendar, p, t), e.zone));
        }
        for (icalproperty *p = icalcomponent_get_first_property(vevent, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(vevent, ICAL_EXDATE_PROPERTY))
            e.skipped.insert(toUnix(withZone(calendar, p, icalproperty_get_exdate(p)), e.zone));
        // With RDATEs alone DTSTART is still the first occurrence (a rule yields it by itself).
        if (e.rules.empty() && !e.rdates.empty())
            e.rdates.push_back(e.start);
        events.push_back(std::move(e));
    }

    // Where the next pass over the events starts: after the rule that ran out of budget last.
    size_t resume = 0;

    void stepRule(Event &e, RuleCursor &c, std::time_t lower, std::time_t to, StepBudget &budget)
    {
        if (!c.it || lower < c.floor) {
            if (c.it)
                icalrecur_iterator_free(c.it);
            c.ahead.clear();
            c.it = icalrecur_iterator_new(c.rule, e.dtstart);
            c.done = c.it == nullptr;
            if (c.it && c.rule.count == 0 && lower - e.start > kJumpDistance) {
                const icaltimetype from = icaltime_from_timet_with_zone(lower - 7200, 0, e.zone);
                c.done = icalrecur_iterator_set_start(c.it, from) == 0;
            }
        }
        c.floor = lower;
        while (!c.ahead.empty() && c.ahead.front() <= lower)
            c.ahead.pop_front();
        const long allowed = std::min(budget.left, budget.perRule);
        long steps = 0;
        for (; !c.done && (c.ahead.empty() || c.ahead.back() < to) && steps < allowed; ++steps) {
            icaltimetype t = icalrecur_iterator_next(c.it);
            if (icaltime_is_null_time(t)) {
                c.done = true;
                break;
            }
            if (!t.zone && !t.is_date)
                t.zone = e.dtstart.zone;
            const std::time_t s = toUnix(t, e.zone);
            if (s > lower)
                c.ahead.push_back(s);
        }
        budget.left -= steps;
        budget.taken += steps;
    }

    void advance(std::time_t from, std::time_t to, StepBudget &budget)
    {
        const size_t n = events.size();
        for (size_t k = 0; k < n; ++k) {
            const size_t i = (resume + k) % n;
            Event &e = events[i];
            for (auto &rule : e.rules) {
                if (budget.left <= 0) {
                    resume = i;
                    return;
                }
                stepRule(e, rule, from - e.duration, to, budget);
            }
        }
    }

    static void collect(const Event &e, std::time_t from, std::time_t to, std::vector<CalendarEvent> &out)
    {
        const std::time_t lower = from - e.duration;
        auto emit = [&](std::time_t s) {
            out.push_back(CalendarEvent{tamble::Date::fromUnix(double(s)), tamble::Date::fromUnix(double(s + e.duration)),
                                        e.allDay, e.free});
        };
        // An occurrence overlaps [from, to] when it starts by `to` and ends after `from`.
        auto overlaps = [&](std::time_t s) { return s > lower && s <= to; };
        if (!e.recurs()) {
            if (overlaps(e.start))
                emit(e.start);
            return;
        }
        std::set<std::time_t> starts;
        for (std::time_t s : e.rdates)
            if (overlaps(s))
                starts.insert(s);
        for (const auto &rule : e.rules) {
            for (std::time_t s : rule.ahead)
                if (overlaps(s))
                    starts.insert(s);
        }
        for (std::time_t s : starts)
            if (!e.skipped.count(s))
                emit(s);
    }
};

ICalendarFile::ICalendarFile(std::string_view text, const std::string &floatingZone) : impl_(std::make_unique<Impl>())
{
    impl_->floating = icaltimezone_get_builtin_timezone(floatingZone.c_str());
    if (!impl_->floating)
        impl_->floating = icaltimezone_get_utc_timezone();
    // libical wants a terminated string.
    const std::string copy(text);
    impl_->root = icalparser_parse_string(copy.c_str());
    if (!impl_->root)
        return;
    icalcomponent *calendar = impl_->root;
    std::vector<icalcomponent *> vevents;
    if (icalcomponent_isa(calendar) == ICAL_VEVENT_COMPONENT) {
        vevents.push_back(calendar);
        calendar = nullptr;
    } else {
        for (icalcomponent *c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); c;
             c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT))
            vevents.push_back(c);
    }
    std::map<std::string, size_t> masters; // UID -> index of its recurring master
    std::vector<std::pair<std::string, std::time_t>> replaced;
    for (icalcomponent *vevent : vevents) {
        const size_t before = impl_->events.size();
        impl_->read(calendar, vevent);
        if (impl_->events.size() == before)
            continue;
        const char *uid = icalcomponent_get_uid(vevent);
        const std::string id = uid ? uid : "";
        if (icalproperty *rid = icalcomponent_get_first_property(vevent, ICAL_RECURRENCEID_PROPERTY)) {
            const icaltimetype t = withZone(calendar, rid, icalproperty_get_recurrenceid(rid));
            replaced.emplace_back(id, toUnix(t, t.zone ? t.zone : impl_->events.back().zone));
        } else if (impl_->events.back().recurs()) {
            masters.emplace(id, impl_->events.size() - 1);
        }
    }
    for (const auto &[uid, when] : replaced)
        if (const auto it = masters.find(uid); it != masters.end())
            impl_->events[it->second].skipped.insert(when);
}

ICalendarFile::~ICalendarFile() = default;

size_t ICalendarFile::eventCount() const { return impl_->events.size(); }

size_t ICalendarFile::ruleCount() const
{
    size_t n = 0;
    for (const auto &e : impl_->events)
        n += e.rules.size();
    return n;
}

void ICalendarFile::advance(std::time_t from, std::time_t to, StepBudget &budget)
{
    impl_->advance(from, to, budget);
}

void ICalendarFile::collect(std::time_t from, std::time_t to, std::vector<CalendarEvent> &out) const
{
    for (const auto &e : impl_->events)
        Impl::collect(e, from, to, out);
}

long ICalendarFile::appendEvents(std::time_t from, std::time_t to, std::vector<CalendarEvent> &out)
{
    StepBudget budget{stepsPerQuery, stepsPerQuery, 0};
    advance(from, to, budget);
    collect(from, to, out);
    return budget.taken;
}

} // namespace vorelo
