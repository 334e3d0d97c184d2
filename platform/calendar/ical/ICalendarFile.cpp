#include "platform/calendar/ical/ICalendarFile.hpp"

#include "platform/calendar/ical/ICalZones.hpp"
#include "platform/calendar/ical/RecurrenceDays.hpp"
#include "platform/calendar/ical/RecurrenceParts.hpp"

#include <QLoggingCategory>
#include <algorithm>
#include <cstdint>
#include <deque>
#include <libical/ical.h>
#include <limits>
#include <map>
#include <optional>
#include <set>

namespace vorelo {

Q_LOGGING_CATEGORY(lcCalendarFile, "vorelo.calendar")

namespace {

constexpr std::time_t kDay = 86400;
constexpr std::time_t kLongest = ICalendarFile::longestEventSeconds;
// A rule further behind a query than this jumps ahead instead of stepping over what it missed.
constexpr std::time_t kJumpDistance = 2 * kDay;
// A jumping rule starts this long before the query: more than any change of a zone's offset.
constexpr std::time_t kJumpMargin = 2 * 3600;
// A change to an occurrence "and all later ones" moves them by at most a year; a larger move is
// taken for damage and changes that one occurrence only. It also bounds how far around a query a
// moved series must be stepped.
constexpr std::time_t kLongestMove = 366 * kDay;

// None for a negative or absurd length. Each part is an unsigned int, so in 64 bits their sum
// cannot overflow.
std::optional<std::time_t> lengthOf(const icaldurationtype &d)
{
    const std::int64_t seconds = std::int64_t(d.weeks) * 7 * kDay + std::int64_t(d.days) * kDay +
                                 std::int64_t(d.hours) * 3600 + std::int64_t(d.minutes) * 60 + std::int64_t(d.seconds);
    if ((d.is_neg && seconds > 0) || seconds > kLongest)
        return std::nullopt;
    return std::time_t(seconds);
}

// An end before the start is read as the time between the two, the end first, as other readers do.
std::optional<std::time_t> lengthBetween(std::time_t start, std::time_t end)
{
    const std::time_t length = end >= start ? end - start : start - end;
    if (length > kLongest)
        return std::nullopt;
    return length;
}

// The time `second` seconds into the wall-clock day `day` (days since 1970-01-01), read as `like`
// is (its zone, a date or a date-time).
icaltimetype wallTime(const icaltimetype &like, std::int64_t day, int second)
{
    icaltimetype t = icaltime_from_timet_with_zone(std::time_t(day) * kDay + (like.is_date ? 0 : second), like.is_date, nullptr);
    t.zone = like.zone;
    return t;
}

// One step of a rule below a day, in seconds; 0 for a day and above.
std::time_t subDailyStep(const icalrecurrencetype &r)
{
    const std::time_t interval = std::max<std::time_t>(1, r.interval);
    switch (r.freq) {
    case ICAL_SECONDLY_RECURRENCE: return interval;
    case ICAL_MINUTELY_RECURRENCE: return 60 * interval;
    case ICAL_HOURLY_RECURRENCE: return 3600 * interval;
    default: return 0;
    }
}

// How an occurrence looks.
struct Look {
    std::time_t length = 0;
    // How much earlier than its start an occurrence begins: all of its length when its end was
    // written before its start.
    std::time_t lead = 0;
    bool allDay = false;
    // Marked free (it does not block the user's time).
    bool free = false;
    bool cancelled = false;
};

// "This and every later occurrence" changed: the occurrences from `first` (an original start) on
// move by `shift` wall-clock seconds and look as the change does.
struct Change {
    std::time_t first = 0;
    std::time_t shift = 0;
    Look look;
};

// An occurrence given by its date (DTSTART or an RDATE), with its own length when a period gave one.
struct Dated {
    std::time_t start = 0;
    std::optional<std::time_t> length;
    std::time_t lead = 0; // as Look's, for a period that ends before it starts
};

struct RuleCursor {
    icalrecurrencetype rule;
    // The days of a rule that names days, months or positions: libical is asked for its next
    // occurrence only when one comes within the rule's horizon.
    std::optional<RecurrenceDays> days;
    // A rule that names them in a way not modelled: libical alone follows it, each iterator ending
    // (an UNTIL) one horizon after where it starts, on `capDay`.
    bool general = false;
    std::int64_t capDay = 0;
    bool capEndsRule = false; // the rule's own UNTIL comes first
    long remaining = 0;       // occurrences a counted general rule has still to give
    icalrecur_iterator *it = nullptr;
    bool started = false;
    std::deque<std::time_t> ahead; // occurrences after `floor`, in order
    std::time_t floor = std::numeric_limits<std::time_t>::min();
    std::time_t last = 0; // the latest occurrence stepped over, or where the rule jumped to
    // Where libical's next search starts: a wall-clock day and the second of it from which on an
    // occurrence counts.
    std::int64_t searchDay = 0;
    int searchSecond = 0;
    // The days after searchDay known to hold no occurrence, up to this one.
    std::int64_t quietDay = 0;
    // A rule with no occurrence within its horizon waits until a query reaches this time, and is
    // then asked again.
    std::time_t idleUntil = std::numeric_limits<std::time_t>::min();
    bool done = false;

    RuleCursor(icalrecurrencetype r, std::optional<RecurrenceDays> d, bool g) : rule(r), days(std::move(d)), general(g) {}
    RuleCursor(const RuleCursor &) = delete;
    RuleCursor(RuleCursor &&o) noexcept
        : rule(o.rule), days(std::move(o.days)), general(o.general), capDay(o.capDay), capEndsRule(o.capEndsRule),
          remaining(o.remaining), it(o.it), started(o.started), ahead(std::move(o.ahead)), floor(o.floor), last(o.last),
          searchDay(o.searchDay), searchSecond(o.searchSecond), quietDay(o.quietDay), idleUntil(o.idleUntil), done(o.done)
    {
        o.it = nullptr;
    }
    ~RuleCursor()
    {
        if (it)
            icalrecur_iterator_free(it);
    }
    // Back to the rule's start; libical is asked nothing until the first step.
    void restart(icaltimetype dtstart)
    {
        if (it)
            icalrecur_iterator_free(it);
        it = nullptr;
        started = true;
        ahead.clear();
        done = false;
        idleUntil = std::numeric_limits<std::time_t>::min();
        remaining = rule.count;
        searchFrom(dtstart, 0);
    }
    void startAt(icaltimetype dtstart)
    {
        if (it)
            icalrecur_iterator_free(it);
        it = icalrecur_iterator_new(rule, dtstart);
        done = it == nullptr;
    }
    // The next search starts at t, `after` seconds past it.
    void searchFrom(const icaltimetype &t, int after)
    {
        searchDay = RecurrenceDays::dayOf(t);
        searchSecond = t.is_date ? 0 : t.hour * 3600 + t.minute * 60 + t.second + after;
        quietDay = searchDay - 1;
    }
    // The periods libical's next search steps through; none when the rule has no occurrence within
    // a horizon after the days already known to be quiet (which then grow by that horizon).
    std::optional<long> searchCost()
    {
        if (!days)
            return 1;
        const std::int64_t from = std::max(searchDay, quietDay + 1);
        auto next = days->firstFrom(from);
        if (next && *next == searchDay && searchSecond > days->latestSecondOfDay())
            next = days->firstFrom(searchDay + 1);
        if (!next) {
            quietDay = from + days->horizonDays();
            return std::nullopt;
        }
        return days->periodsBetween(searchDay, *next);
    }
    // Waits until a query reaches the wall-clock day `day` (a day early, for any zone's offset).
    void idleTill(std::int64_t day) { idleUntil = std::time_t(day - 1) * kDay; }
};

struct Event {
    icaltimetype dtstart{};
    const icaltimezone *zone = nullptr; // the zone its times are read in
    std::time_t start = 0;
    Look look;
    std::vector<RuleCursor> rules;
    std::vector<Dated> dates;      // by start, each start once
    std::set<std::time_t> skipped; // EXDATEs and occurrences replaced by a changed copy
    std::vector<Change> changes;   // by `first`
    // How long before a query an occurrence of its rules may start and still overlap it, and how
    // long after (when a change moved the series earlier).
    std::time_t reachBefore = 0;
    std::time_t reachAfter = 0;
    // The same for its dates, which can have lengths of their own.
    std::time_t datesReachBefore = 0;

    const Change *changeAt(std::time_t original) const
    {
        const auto next = std::upper_bound(changes.begin(), changes.end(), original,
                                           [](std::time_t t, const Change &c) { return t < c.first; });
        return next == changes.begin() ? nullptr : &*std::prev(next);
    }
};

// One VEVENT of the text and the calendar it came in (none for an event outside any calendar).
struct Component {
    icalcomponent *calendar = nullptr;
    icalcomponent *vevent = nullptr;
    icalproperty *recurrenceId = nullptr; // a changed occurrence's
};

// Turning a date of a zone into an instant makes libical expand the zone's changes up to that
// date, so an event is read only once a query comes near it: a file naming dates centuries away
// costs nothing until then. Where it may have occurrences is known roughly beforehand, from its
// dates read as if they were UTC; this margin covers any zone's offset, the longest event and the
// longest move of a changed series.
constexpr std::time_t kReadMargin = kLongest + kLongestMove + 2 * kDay;

// An event not read yet: its master (if any) and the changes to its occurrences, and the span in
// which they may have occurrences.
struct Unread {
    std::optional<Component> master;
    std::vector<Component> changes;
    std::time_t from = std::numeric_limits<std::time_t>::max();
    std::time_t to = std::numeric_limits<std::time_t>::min();

    void widen(std::time_t t)
    {
        from = std::min(from, t - kReadMargin);
        to = std::max(to, t + kReadMargin);
    }
    // A date read as UTC; one that cannot be read so leaves the event's span open (reading the
    // event refuses it or finds its place).
    void widen(const icaltimetype &t)
    {
        if (icaltime_is_null_time(t) || !icaltime_is_valid_time(t)) {
            from = std::numeric_limits<std::time_t>::min();
            to = std::numeric_limits<std::time_t>::max();
            return;
        }
        widen(std::time_t(icaltime_as_timet(t)));
    }
    void widen(icalcomponent *vevent)
    {
        icalproperty *start = icalcomponent_get_first_property(vevent, ICAL_DTSTART_PROPERTY);
        widen(start ? icalproperty_get_dtstart(start) : icaltime_null_time());
        if (icalcomponent_get_first_property(vevent, ICAL_RRULE_PROPERTY))
            to = std::numeric_limits<std::time_t>::max();
        for (icalproperty *p = icalcomponent_get_first_property(vevent, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(vevent, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
            widen(icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time);
        }
    }
    bool near(std::time_t queryFrom, std::time_t queryTo) const { return from <= queryTo && to >= queryFrom; }
};

std::time_t stampOf(icalcomponent *vevent)
{
    std::time_t stamp = std::numeric_limits<std::time_t>::min();
    if (icalproperty *p = icalcomponent_get_first_property(vevent, ICAL_DTSTAMP_PROPERTY))
        stamp = std::max(stamp, icaltime_as_timet(icalproperty_get_dtstamp(p)));
    if (icalproperty *p = icalcomponent_get_first_property(vevent, ICAL_LASTMODIFIED_PROPERTY))
        stamp = std::max(stamp, icaltime_as_timet(icalproperty_get_lastmodified(p)));
    return stamp;
}

// Sync tools leave several revisions of one event (or one changed occurrence) side by side: the one
// with the highest SEQUENCE counts, then the latest DTSTAMP or LAST-MODIFIED, then the last written.
std::vector<Component> latestRevisions(const std::vector<Component> &all)
{
    struct Revision {
        size_t index;
        int sequence;
        std::time_t stamp;
    };
    std::map<std::string, Revision> latest;
    std::vector<bool> kept(all.size(), true);
    for (size_t i = 0; i < all.size(); ++i) {
        const char *uid = icalcomponent_get_uid(all[i].vevent);
        if (!uid || !*uid)
            continue; // nothing ties it to another revision
        std::string key = uid;
        if (icalproperty *rid = all[i].recurrenceId) {
            const icaltimetype t = icalproperty_get_recurrenceid(rid);
            const icalparameter *tzid = icalproperty_get_first_parameter(rid, ICAL_TZID_PARAMETER);
            const char *zone = tzid ? icalparameter_get_tzid(tzid) : nullptr;
            key += '\n' + std::to_string(icaltime_as_timet(t)) + (t.is_date ? "D" : "") +
                   (icaltime_is_utc(t) ? "Z" : "") + (zone ? zone : "");
        }
        const Revision revision{i, icalcomponent_get_sequence(all[i].vevent), stampOf(all[i].vevent)};
        auto [it, added] = latest.try_emplace(key, revision);
        if (added)
            continue;
        if (std::pair(revision.sequence, revision.stamp) >= std::pair(it->second.sequence, it->second.stamp)) {
            kept[it->second.index] = false;
            it->second = revision;
        } else {
            kept[i] = false;
        }
    }
    std::vector<Component> out;
    for (size_t i = 0; i < all.size(); ++i)
        if (kept[i])
            out.push_back(all[i]);
    return out;
}

} // namespace

struct ICalendarFile::Impl {
    icalcomponent *root = nullptr;
    const icaltimezone *floating = nullptr;
    mutable ICalZones zones; // converting keeps copies of zones for the years asked about
    std::vector<Event> events;
    std::vector<Unread> unread;
    // Where the next pass over the events starts: after the rule that ran out of budget last.
    size_t resume = 0;
    // Rules left out because they cannot be read or followed; said once in the log.
    size_t unfollowed = 0;
    bool toldUnfollowed = false;

    ~Impl()
    {
        events.clear(); // the iterators before the tree their zones live in
        if (root)
            icalcomponent_free(root);
    }

    std::time_t toUnix(icaltimetype t, const icaltimezone *fallback) const
    {
        return zones.instant(t, t.zone ? t.zone : fallback);
    }

    // Wall-clock seconds in a zone, counted as if they were UTC: on this scale a move of "an hour
    // later" or "a week later" keeps its local time across a change of offset.
    std::time_t wallOf(std::time_t t, const icaltimezone *zone) const
    {
        return icaltime_as_timet(zones.wallClock(t, zone));
    }

    std::time_t fromWall(std::time_t wall, const icaltimezone *zone) const
    {
        return zones.instant(icaltime_from_timet_with_zone(wall, 0, nullptr), zone);
    }

    // A date-time value with its zone: UTC as written, its TZID's zone, or none (floating, or a
    // zone nothing names: read in the event's zone).
    icaltimetype zoned(icalcomponent *calendar, icalproperty *property, icaltimetype value)
    {
        if (icaltime_is_utc(value) || icaltime_is_null_time(value))
            return value;
        value.zone = nullptr;
        if (icalparameter *tzid = icalproperty_get_first_parameter(property, ICAL_TZID_PARAMETER))
            value.zone = zones.find(calendar, icalparameter_get_tzid(tzid));
        return value;
    }

    // The event's first occurrence and how it looks; none when it has no readable start or an
    // absurd length.
    std::optional<Event> read(icalcomponent *calendar, icalcomponent *vevent)
    {
        icalproperty *dtstart = icalcomponent_get_first_property(vevent, ICAL_DTSTART_PROPERTY);
        if (!dtstart)
            return std::nullopt;
        Event e;
        e.dtstart = zoned(calendar, dtstart, icalproperty_get_dtstart(dtstart));
        if (icaltime_is_null_time(e.dtstart) || !icaltime_is_valid_time(e.dtstart))
            return std::nullopt;
        e.zone = e.dtstart.zone ? e.dtstart.zone : floating;
        e.start = toUnix(e.dtstart, e.zone);
        e.look.allDay = e.dtstart.is_date;
        // DTEND wins over a DURATION given beside it.
        icalproperty *dtend = icalcomponent_get_first_property(vevent, ICAL_DTEND_PROPERTY);
        const icaltimetype end = dtend ? zoned(calendar, dtend, icalproperty_get_dtend(dtend)) : icaltime_null_time();
        icalproperty *duration = icalcomponent_get_first_property(vevent, ICAL_DURATION_PROPERTY);
        std::optional<std::time_t> length = e.look.allDay ? kDay : 0;
        if (!icaltime_is_null_time(end)) {
            const std::time_t endsAt = toUnix(end, e.zone);
            length = lengthBetween(e.start, endsAt);
            if (length && endsAt < e.start)
                e.look.lead = *length;
        } else if (duration)
            length = lengthOf(icalproperty_get_duration(duration));
        if (!length)
            return std::nullopt;
        e.look.length = *length;
        if (icalproperty *transp = icalcomponent_get_first_property(vevent, ICAL_TRANSP_PROPERTY))
            e.look.free = icalproperty_get_transp(transp) == ICAL_TRANSP_TRANSPARENT;
        e.look.cancelled = icalcomponent_get_status(vevent) == ICAL_STATUS_CANCELLED;
        return e;
    }

    // The master's rules, dates and exceptions. A rule that cannot be read or followed is left out;
    // the event keeps its own dates.
    void readRecurrence(Event &e, icalcomponent *calendar, icalcomponent *vevent)
    {
        bool ownStart = false;
        for (icalproperty *p = icalcomponent_get_first_property(vevent, ICAL_RRULE_PROPERTY); p;
             p = icalcomponent_get_next_property(vevent, ICAL_RRULE_PROPERTY)) {
            const icalrecurrencetype rule = icalproperty_get_rrule(p);
            // libical looks for the next occurrence one step of the rule at a time; below a day a
            // BY part that matches rarely or never makes that search run for hours. Calendar
            // programs write no such rules.
            if (rule.freq == ICAL_NO_RECURRENCE || !RecurrenceDays::readable(rule) || (subDailyStep(rule) && hasByParts(rule))) {
                ++unfollowed;
                ownStart = true;
                continue;
            }
            // Above a day the same search runs a period at a time; it is bounded by looking for the
            // days first. Parts read in a way not modelled leave the rule to libical alone.
            std::optional<RecurrenceDays> days;
            const bool general = RecurrenceDays::needed(rule) && !(days = RecurrenceDays::of(rule, e.dtstart));
            ownStart = ownStart || general;
            e.rules.emplace_back(rule, std::move(days), general);
        }
        // Without a rule DTSTART is the first occurrence (a rule yields it by itself); it also holds
        // beside a rule that is left out or that libical alone follows, whatever becomes of that.
        if (e.rules.empty() || ownStart)
            e.dates.push_back({e.start, std::nullopt, 0});
        for (icalproperty *p = icalcomponent_get_first_property(vevent, ICAL_RDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(vevent, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
            if (!icaltime_is_null_time(rdate.time)) {
                e.dates.push_back({toUnix(zoned(calendar, p, rdate.time), e.zone), std::nullopt, 0});
                continue;
            }
            if (icaltime_is_null_time(rdate.period.start))
                continue;
            // A period gives the occurrence's own length; an absurd one is left out.
            const std::time_t start = toUnix(zoned(calendar, p, rdate.period.start), e.zone);
            const bool ended = !icaltime_is_null_time(rdate.period.end);
            const std::time_t end = ended ? toUnix(zoned(calendar, p, rdate.period.end), e.zone) : start;
            const auto length = ended ? lengthBetween(start, end) : lengthOf(rdate.period.duration);
            if (length)
                e.dates.push_back({start, length, end < start ? *length : 0});
        }
        for (icalproperty *p = icalcomponent_get_first_property(vevent, ICAL_EXDATE_PROPERTY); p;
             p = icalcomponent_get_next_property(vevent, ICAL_EXDATE_PROPERTY))
            e.skipped.insert(toUnix(zoned(calendar, p, icalproperty_get_exdate(p)), e.zone));
    }

    // Groups each master with the changes to its occurrences; nothing is read yet.
    void build(const std::vector<Component> &components)
    {
        std::map<std::string, size_t> masters; // UID -> its group
        for (const Component &c : components) {
            if (c.recurrenceId)
                continue;
            if (const char *uid = icalcomponent_get_uid(c.vevent); uid && *uid)
                masters.emplace(uid, unread.size());
            unread.push_back({c, {}});
            unread.back().widen(c.vevent);
        }
        for (const Component &c : components) {
            if (!c.recurrenceId)
                continue;
            const char *uid = icalcomponent_get_uid(c.vevent);
            const auto m = masters.find(uid ? uid : "");
            Unread *group = m != masters.end() ? &unread[m->second] : &unread.emplace_back();
            group->changes.push_back(c);
            group->widen(c.vevent);
            group->widen(icalproperty_get_recurrenceid(c.recurrenceId));
        }
    }

    // Reads the events a query from `from` to `to` may meet.
    void readNear(std::time_t from, std::time_t to)
    {
        std::erase_if(unread, [&](const Unread &u) {
            if (!u.near(from, to))
                return false;
            readEvent(u);
            return true;
        });
        // Events are read as queries come near them: what they leave out is said once per file.
        if (unfollowed && !toldUnfollowed) {
            toldUnfollowed = true;
            qCWarning(lcCalendarFile) << unfollowed << "repeat rules of a calendar file cannot be read or followed;"
                                      << "their events keep their own dates";
        }
    }

    // A master, then each changed occurrence: an event of its own; its master skips the
    // occurrence it replaces and, for a change to every later one too, moves and reshapes those.
    void readEvent(const Unread &u)
    {
        const size_t first = events.size();
        Event *master = nullptr;
        std::vector<Event> changed; // apart, so that `master` stays where it is
        if (u.master) {
            const Component &c = *u.master;
            auto e = read(c.calendar, c.vevent);
            if (e && !e->look.cancelled) {
                readRecurrence(*e, c.calendar, c.vevent);
                events.push_back(std::move(*e));
                master = &events.back();
            }
        }
        for (const Component &c : u.changes) {
            auto e = read(c.calendar, c.vevent);
            const icaltimetype id = icalproperty_get_recurrenceid(c.recurrenceId);
            if (master && !icaltime_is_null_time(id) && icaltime_is_valid_time(id)) {
                const std::time_t replaced = toUnix(zoned(c.calendar, c.recurrenceId, id), master->zone);
                // The occurrence it names is gone even when the change cannot be read (a cancellation
                // without a start, a move to an absurd length): it must not hold reminders.
                master->skipped.insert(replaced);
                const icalparameter *range = icalproperty_get_first_parameter(c.recurrenceId, ICAL_RANGE_PARAMETER);
                const std::time_t shift = e ? wallOf(e->start, master->zone) - wallOf(replaced, master->zone) : 0;
                if (e && range && icalparameter_get_range(range) == ICAL_RANGE_THISANDFUTURE && shift >= -kLongestMove &&
                    shift <= kLongestMove)
                    master->changes.push_back({replaced, shift, e->look});
            }
            if (e && !e->look.cancelled) {
                e->dates.push_back({e->start, std::nullopt, 0});
                changed.push_back(std::move(*e));
            }
        }
        for (Event &e : changed)
            events.push_back(std::move(e));
        for (size_t i = first; i < events.size(); ++i)
            settle(events[i]);
    }

    static void settle(Event &e)
    {
        std::sort(e.changes.begin(), e.changes.end(), [](const Change &a, const Change &b) { return a.first < b.first; });
        e.reachBefore = e.look.length;
        e.reachAfter = e.look.lead;
        // A day more for the difference between wall-clock and real seconds.
        for (const Change &c : e.changes) {
            e.reachBefore = std::max(e.reachBefore, c.shift + c.look.length + kDay);
            e.reachAfter = std::max(e.reachAfter, kDay - c.shift + c.look.lead);
        }
        // A start given twice counts once, with the length it was first given.
        const auto byStart = [](const Dated &a, const Dated &b) { return a.start < b.start; };
        std::stable_sort(e.dates.begin(), e.dates.end(), byStart);
        e.dates.erase(std::unique(e.dates.begin(), e.dates.end(),
                                  [](const Dated &a, const Dated &b) { return a.start == b.start; }),
                      e.dates.end());
        e.datesReachBefore = e.reachBefore;
        for (const Dated &d : e.dates) {
            e.datesReachBefore = std::max(e.datesReachBefore, d.length.value_or(0));
            e.reachAfter = std::max(e.reachAfter, d.lead);
        }
    }

    // A rule far behind the query starts again just before it, as on the first query. False when
    // the budget cannot pay for it yet.
    bool jump(const Event &e, RuleCursor &c, std::time_t lower, long &spent, long allowed)
    {
        if (c.done || c.rule.count != 0)
            return true; // a counted rule counts from its start
        const std::time_t from = lower - kJumpMargin;
        if (const std::time_t step = subDailyStep(c.rule)) {
            // libical's set_start leaves the grid of a rule's INTERVAL below a day: start a new
            // iterator on that grid instead.
            const std::time_t origin = icaltime_as_timet(e.dtstart);
            const std::time_t target = wallOf(from, e.zone);
            if (e.dtstart.is_date || target <= origin)
                return true;
            icaltimetype anchor = icaltime_from_timet_with_zone(origin + (target - origin) / step * step, 0, nullptr);
            anchor.zone = e.dtstart.zone;
            c.startAt(anchor);
        } else {
            const icaltimetype start = zones.wallClock(from, e.zone);
            c.searchFrom(start, 0);
            if (!pay(c, spent, allowed))
                return c.done;
            c.done = icalrecur_iterator_set_start(c.it, start) == 0;
        }
        c.last = from;
        return true;
    }

    // Takes what libical's next search costs from what the rule may still spend; false when it
    // cannot, and for a rule with no occurrence within its horizon, which waits until a query
    // reaches the end of that horizon. A search no query's budget pays for stops the rule.
    static bool pay(RuleCursor &c, long &spent, long allowed)
    {
        const auto cost = c.searchCost();
        if (!cost) {
            c.idleTill(c.quietDay);
            return false;
        }
        if (*cost > ICalendarFile::stepsPerQuery)
            c.done = true;
        if (c.done || spent + *cost > allowed)
            return false;
        spent += *cost;
        return true;
    }

    void stepRule(Event &e, RuleCursor &c, std::time_t lower, std::time_t upper, StepBudget &budget)
    {
        if (!c.started || lower < c.floor) {
            c.restart(e.dtstart);
            c.last = e.start;
        }
        c.floor = lower;
        while (!c.ahead.empty() && c.ahead.front() <= lower)
            c.ahead.pop_front();
        if (upper < c.idleUntil)
            return;
        c.idleUntil = std::numeric_limits<std::time_t>::min();
        if (c.general)
            return stepGeneral(e, c, lower, upper, budget);
        const long allowed = std::min(budget.left, budget.perRule);
        long spent = 0;
        if (!c.it && !c.done && pay(c, spent, allowed))
            c.startAt(e.dtstart);
        if (c.it && c.ahead.empty() && lower - c.last > kJumpDistance && !jump(e, c, lower, spent, allowed))
            return account(budget, spent);
        while (c.it && !c.done && (c.ahead.empty() || c.ahead.back() < upper) && pay(c, spent, allowed)) {
            icaltimetype t = icalrecur_iterator_next(c.it);
            if (icaltime_is_null_time(t)) {
                c.done = true;
                break;
            }
            take(e, c, t, lower);
        }
        account(budget, spent);
    }

    // An occurrence libical gave: the search goes on after it, and it is kept if the query may meet it.
    void take(const Event &e, RuleCursor &c, icaltimetype t, std::time_t lower) const
    {
        c.searchFrom(t, 1);
        if (!t.zone && !t.is_date)
            t.zone = e.dtstart.zone;
        c.last = toUnix(t, e.zone);
        if (c.last > lower)
            c.ahead.push_back(c.last);
    }

    // A new iterator for a rule libical alone follows: from where the rule is (just before the query
    // when an uncounted rule is far behind), ending one horizon later. False when the rule stops.
    static bool startGeneral(const Event &e, RuleCursor &c, std::time_t lower)
    {
        icaltimetype from = e.dtstart;
        const std::int64_t target = RecurrenceDays::dayOf(icaltime_from_timet_with_zone(lower, 0, const_cast<icaltimezone *>(e.zone)));
        if (c.rule.count == 0 && lower - c.last > kJumpDistance && target > c.searchDay) {
            from = icaltime_from_timet_with_zone(lower - kJumpMargin, 0, const_cast<icaltimezone *>(e.zone));
            from.zone = e.dtstart.zone;
            from.is_date = e.dtstart.is_date;
            c.searchFrom(from, 0);
            c.last = lower - kJumpMargin;
        } else if (c.searchDay > RecurrenceDays::dayOf(e.dtstart)) {
            from = wallTime(e.dtstart, c.searchDay, c.searchSecond);
        }
        c.capDay = c.searchDay + RecurrenceDays::horizonDays(c.rule.freq);
        const icaltimetype cap = wallTime(e.dtstart, c.capDay, 86399);
        icalrecurrencetype capped = c.rule;
        capped.count = 0; // counted here, so that a later iterator can start where this one ends
        c.capEndsRule = !icaltime_is_null_time(c.rule.until) && icaltime_compare(c.rule.until, cap) <= 0;
        if (!c.capEndsRule)
            capped.until = cap;
        c.it = icalrecur_iterator_new(capped, e.dtstart);
        if (c.it && icaltime_compare(from, e.dtstart) > 0 && !icalrecur_iterator_set_start(c.it, from)) {
            icalrecur_iterator_free(c.it);
            c.it = nullptr;
        }
        // libical gives no iterator for a rule that never occurs (it has looked up to its own limit).
        c.done = c.it == nullptr;
        return !c.done;
    }

    // A rule whose days are not modelled, followed through libical alone. Each search is bounded by
    // its iterator's end, one horizon on, and paid for as if it ran there; a rule with nothing
    // before that end waits until a query reaches it, then goes on from there. Starting an iterator
    // can cost a search up to libical's own limit, so a query starts few.
    void stepGeneral(const Event &e, RuleCursor &c, std::time_t lower, std::time_t upper, StepBudget &budget)
    {
        const long allowed = std::min(budget.left, budget.perRule);
        const long window = RecurrenceDays::horizonPeriods(c.rule.freq);
        long spent = 0;
        while (!c.done && (c.ahead.empty() || c.ahead.back() < upper) && spent + window <= allowed) {
            if (c.it && c.rule.count == 0 && c.ahead.empty() && lower - c.last > kJumpDistance) {
                icalrecur_iterator_free(c.it); // far behind: a new one starts just before the query
                c.it = nullptr;
            }
            if (!c.it) {
                if (budget.starts <= 0)
                    break;
                --budget.starts;
                if (!startGeneral(e, c, lower))
                    break;
            }
            const std::int64_t from = c.searchDay;
            icaltimetype t = icalrecur_iterator_next(c.it);
            if (icaltime_is_null_time(t)) {
                spent += RecurrenceDays::periodsBetween(c.rule.freq, from, c.capDay);
                icalrecur_iterator_free(c.it);
                c.it = nullptr;
                c.done = c.capEndsRule;
                c.searchDay = c.capDay + 1;
                c.searchSecond = 0;
                c.idleTill(c.searchDay);
                if (upper < c.idleUntil)
                    break;
                c.idleUntil = std::numeric_limits<std::time_t>::min();
                continue;
            }
            spent += RecurrenceDays::periodsBetween(c.rule.freq, from, RecurrenceDays::dayOf(t));
            take(e, c, t, lower);
            c.done = c.remaining > 0 && --c.remaining == 0;
        }
        account(budget, spent);
    }

    static void account(StepBudget &budget, long spent)
    {
        budget.left -= spent;
        budget.taken += spent;
    }

    void advance(std::time_t from, std::time_t to, StepBudget &budget)
    {
        readNear(from, to);
        const size_t n = events.size();
        for (size_t k = 0; k < n; ++k) {
            const size_t i = (resume + k) % n;
            Event &e = events[i];
            for (auto &rule : e.rules) {
                if (budget.left <= 0) {
                    resume = i;
                    return;
                }
                stepRule(e, rule, from - e.reachBefore, to + e.reachAfter, budget);
            }
        }
    }

    void collect(const Event &e, std::time_t from, std::time_t to, std::vector<CalendarEvent> &out) const
    {
        // Original starts near the query, each once, with the length a period gave; a date before
        // a rule's occurrence at the same start.
        const std::time_t lower = from - e.reachBefore;
        const std::time_t upper = to + e.reachAfter;
        std::vector<Dated> starts;
        for (auto d = std::lower_bound(e.dates.begin(), e.dates.end(), Dated{from - e.datesReachBefore, std::nullopt, 0},
                                       [](const Dated &a, const Dated &b) { return a.start < b.start; });
             d != e.dates.end() && d->start <= upper; ++d)
            starts.push_back(*d);
        for (const auto &rule : e.rules)
            for (const std::time_t s : rule.ahead) {
                if (s > upper)
                    break;
                if (s > lower)
                    starts.push_back({s, std::nullopt, 0});
            }
        if (starts.empty())
            return;
        std::stable_sort(starts.begin(), starts.end(), [](const Dated &a, const Dated &b) { return a.start < b.start; });
        starts.erase(std::unique(starts.begin(), starts.end(), [](const Dated &a, const Dated &b) { return a.start == b.start; }),
                     starts.end());
        for (const auto &[original, ownLength, ownLead] : starts) {
            if (e.skipped.count(original))
                continue;
            Look look = e.look;
            std::time_t start = original;
            if (ownLength) {
                look.length = *ownLength;
                look.lead = ownLead;
            }
            if (const Change *change = e.changeAt(original)) {
                look = change->look;
                if (change->shift != 0)
                    start = fromWall(wallOf(original, e.zone) + change->shift, e.zone);
            }
            start -= look.lead;
            // An occurrence overlaps [from, to] when it starts by `to` and ends after `from`.
            if (look.cancelled || start > to || start + look.length <= from)
                continue;
            out.push_back(CalendarEvent{tamble::Date::fromUnix(double(start)), tamble::Date::fromUnix(double(start + look.length)),
                                        look.allDay, look.free});
        }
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
    std::vector<Component> found;
    const auto take = [&](icalcomponent *calendar, icalcomponent *vevent) {
        found.push_back({calendar, vevent, icalcomponent_get_first_property(vevent, ICAL_RECURRENCEID_PROPERTY)});
    };
    const auto takeCalendar = [&](icalcomponent *calendar) {
        ICalZones::tame(calendar);
        for (icalcomponent *c = icalcomponent_get_first_component(calendar, ICAL_VEVENT_COMPONENT); c;
             c = icalcomponent_get_next_component(calendar, ICAL_VEVENT_COMPONENT))
            take(calendar, c);
    };
    switch (icalcomponent_isa(impl_->root)) {
    case ICAL_VEVENT_COMPONENT:
        take(nullptr, impl_->root);
        break;
    case ICAL_VCALENDAR_COMPONENT:
        takeCalendar(impl_->root);
        break;
    case ICAL_XROOT_COMPONENT: // several objects one after another, as exports and `cat` leave them
        for (icalcomponent *c = icalcomponent_get_first_component(impl_->root, ICAL_ANY_COMPONENT); c;
             c = icalcomponent_get_next_component(impl_->root, ICAL_ANY_COMPONENT)) {
            if (icalcomponent_isa(c) == ICAL_VCALENDAR_COMPONENT)
                takeCalendar(c);
            else if (icalcomponent_isa(c) == ICAL_VEVENT_COMPONENT)
                take(nullptr, c);
        }
        break;
    default:
        break;
    }
    impl_->build(latestRevisions(found));
}

ICalendarFile::~ICalendarFile() = default;

size_t ICalendarFile::eventCount() const { return impl_->events.size(); }

size_t ICalendarFile::ruleCount(std::time_t from, std::time_t to)
{
    impl_->readNear(from, to);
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
        impl_->collect(e, from, to, out);
}

long ICalendarFile::appendEvents(std::time_t from, std::time_t to, std::vector<CalendarEvent> &out)
{
    StepBudget budget{stepsPerQuery, stepsPerQuery, 0};
    advance(from, to, budget);
    collect(from, to, out);
    return budget.taken;
}

} // namespace vorelo
