/*
 * Implements the Calendar interface on one ICU GregorianCalendar per object, created by
 * makeCalendar with rules for daylight-saving gaps and overlaps. Every query converts the Date to
 * Unix milliseconds, moves the ICU calendar there through moveTo, then reads fields, or sets or
 * adds them and reads the resolved time back through settle. currentMs_ remembers which instant
 * the ICU calendar holds, so consecutive queries about one date skip setTime; any step that leaves
 * fields set rather than settled marks it unknown. Because queries change that state, the const
 * methods still mutate it.
 */
#include "kit/IcuCalendar.hpp"

#include <unicode/calendar.h>
#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <cmath>
#include <limits>

namespace tamble {
namespace {

std::unique_ptr<icu::Calendar> makeCalendar(const std::string &zoneId, const std::string &localeId)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::TimeZone *zone = icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId));
    // The GregorianCalendar adopts zone and becomes its owner.
    std::unique_ptr<icu::Calendar> calendar(new icu::GregorianCalendar(zone, icu::Locale(localeId.c_str()), status));
    if (U_FAILURE(status)) {
        status = U_ZERO_ERROR;
        // The fallback is GMT in the root locale; getGMT returns a shared zone, so a clone is
        // handed over for adoption.
        calendar.reset(new icu::GregorianCalendar(icu::TimeZone::getGMT()->clone(), icu::Locale::getRoot(), status));
    }
    // A wall time skipped by a daylight-saving change resolves to the next existing time, and a
    // repeated one to its first occurrence.
    calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
    calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
    return calendar;
}

bool toUDate(Date date, UDate &out)
{
    // Date seconds to Unix milliseconds, the unit ICU's UDate uses; a result that is NaN or
    // infinite, for example from 1e308 seconds, is refused.
    const double ms = date.toUnix() * 1000.0;
    if (!std::isfinite(ms))
        return false;
    out = ms;
    return true;
}

// NaN never compares equal, not even to itself, so a currentMs_ holding it never matches in moveTo
// and forces a fresh setTime.
constexpr double unknownTime = std::numeric_limits<double>::quiet_NaN();

Date fromUDate(UDate ms) { return Date::fromUnix(ms / 1000.0); }

void clearTimeOfDay(icu::Calendar &calendar)
{
    calendar.set(UCAL_HOUR_OF_DAY, 0);
    calendar.set(UCAL_MINUTE, 0);
    calendar.set(UCAL_SECOND, 0);
    calendar.set(UCAL_MILLISECOND, 0);
}

} // namespace

// zoneId_ and localeId_ are declared before calendar_, so they are already filled when
// makeCalendar reads them; the parameters are moved-from by then.
IcuCalendar::IcuCalendar(std::string zoneId, std::string localeId)
    : zoneId_(std::move(zoneId)), localeId_(std::move(localeId)), calendar_(makeCalendar(zoneId_, localeId_)),
      currentMs_(unknownTime)
{
}

IcuCalendar::~IcuCalendar() = default;

// Clones the ICU calendar, but marks the time unknown so the first query sets it again rather than
// relying on the fields the clone copied.
IcuCalendar::IcuCalendar(const IcuCalendar &other)
    : Calendar(other), zoneId_(other.zoneId_), localeId_(other.localeId_), calendar_(other.calendar_->clone()),
      currentMs_(unknownTime)
{
}

IcuCalendar &IcuCalendar::operator=(const IcuCalendar &other)
{
    if (this != &other) {
        zoneId_ = other.zoneId_;
        localeId_ = other.localeId_;
        calendar_.reset(other.calendar_->clone());
        currentMs_ = unknownTime;
    }
    return *this;
}

IcuCalendar::IcuCalendar(IcuCalendar &&other) noexcept = default;
IcuCalendar &IcuCalendar::operator=(IcuCalendar &&other) noexcept = default;

IcuCalendar IcuCalendar::current()
{
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createDefault());
    icu::UnicodeString id;
    zone->getID(id);
    std::string zoneId;
    id.toUTF8String(zoneId);
    // Rebuilds from the default zone's id and locale name, so the copy keeps those ids for
    // zoneId() and localeId().
    return IcuCalendar(zoneId, icu::Locale::getDefault().getName());
}

bool IcuCalendar::moveTo(double ms) const
{
    // Cache hit: the calendar already sits at ms and its fields are computed.
    if (ms == currentMs_)
        return true;
    UErrorCode status = U_ZERO_ERROR;
    calendar_->setTime(ms, status);
    // A failed setTime leaves the time unknown, so the next call retries instead of trusting it.
    currentMs_ = U_FAILURE(status) ? unknownTime : ms;
    return U_SUCCESS(status);
}

// Reads the time that the fields just set or added give. Only after add() is the calendar cleanly
// at that time for the next query; after set() its fields keep the values they were resolved from.
std::optional<double> IcuCalendar::settle(bool reusable) const
{
    UErrorCode status = U_ZERO_ERROR;
    const UDate ms = calendar_->getTime(status);
    // Any failure also clears the cached time, so the next query starts with setTime.
    currentMs_ = U_SUCCESS(status) && reusable ? ms : unknownTime;
    if (U_FAILURE(status))
        return std::nullopt;
    return ms;
}

std::optional<int> IcuCalendar::field(Date date, int icuField) const
{
    UDate ms;
    if (!toUDate(date, ms) || !moveTo(ms))
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    const int value = calendar_->get(static_cast<UCalendarDateFields>(icuField), status);
    if (U_FAILURE(status))
        return std::nullopt;
    return value;
}

std::optional<int> IcuCalendar::year(Date date) const { return field(date, UCAL_YEAR); }

std::optional<int> IcuCalendar::month(Date date) const
{
    // ICU months count from 0, so March comes back as 2 and is returned as 3.
    const auto m = field(date, UCAL_MONTH);
    return m ? std::optional<int>(*m + 1) : std::nullopt;
}

std::optional<int> IcuCalendar::day(Date date) const { return field(date, UCAL_DATE); }
std::optional<int> IcuCalendar::hour(Date date) const { return field(date, UCAL_HOUR_OF_DAY); }
std::optional<int> IcuCalendar::weekday(Date date) const { return field(date, UCAL_DAY_OF_WEEK); }

Date IcuCalendar::startOfDay(Date date) const
{
    UDate ms;
    // On any failure the input is returned unchanged, since this method cannot report none.
    if (!toUDate(date, ms) || !moveTo(ms))
        return date;
    clearTimeOfDay(*calendar_);
    // Not reusable: the fields were set directly, so the next query must move the calendar again.
    const auto start = settle(false);
    return start ? fromUDate(*start) : date;
}

std::optional<Date> IcuCalendar::addingDays(std::int64_t days, Date date) const
{
    UDate ms;
    // ICU's add takes an int32_t, so counts outside that range, such as 3000000000 days, give none
    // instead of being truncated.
    if (!toUDate(date, ms) || days < std::numeric_limits<int32_t>::min() || days > std::numeric_limits<int32_t>::max()
        || !moveTo(ms))
        return std::nullopt;
    // ICU keeps whole milliseconds; carry the sub-millisecond rest over unchanged.
    const double rest = ms - std::floor(ms);
    UErrorCode status = U_ZERO_ERROR;
    // Adding to the day field keeps the wall-clock time across daylight-saving changes instead of
    // adding 24-hour steps.
    calendar_->add(UCAL_DATE, static_cast<int32_t>(days), status);
    // Reusable, because after add() the calendar is settled at the new time.
    const auto moved = settle(true);
    if (U_FAILURE(status) || !moved)
        return std::nullopt;
    return fromUDate(*moved + rest);
}

bool IcuCalendar::isSameDay(Date a, Date b) const
{
    // Era is compared too because ICU's Gregorian year counts up from 1 in both eras; any
    // component of a that is unavailable makes the days unequal.
    const auto era = field(a, UCAL_ERA), y = year(a), m = month(a), d = day(a);
    if (!era || !y || !m || !d)
        return false;
    // An unavailable component of b is an empty optional, which compares unequal to a's value.
    return era == field(b, UCAL_ERA) && y == year(b) && m == month(b) && d == day(b);
}

std::optional<Date> IcuCalendar::startOfWeek(Date date) const
{
    UDate ms;
    if (!toUDate(date, ms) || !moveTo(ms))
        return std::nullopt;
    UErrorCode status = U_ZERO_ERROR;
    // status carries through the calls below; ICU calls given a failed status do nothing, so one
    // check at the end covers them all.
    const int weekday = calendar_->get(UCAL_DAY_OF_WEEK, status);
    const int first = calendar_->getFirstDayOfWeek(status);
    // Steps back to the locale's first weekday: Wednesday (4) with Monday first (2) goes back 2
    // days, with Sunday first (1) back 3.
    calendar_->add(UCAL_DATE, -((weekday - first + 7) % 7), status);
    clearTimeOfDay(*calendar_);
    const auto start = settle(false);
    if (U_FAILURE(status) || !start)
        return std::nullopt;
    return fromUDate(*start);
}

std::optional<Date> IcuCalendar::dateAtHour(Date day, int hour) const
{
    UDate ms;
    // Hours outside 0 to 23 are refused before the calendar is touched.
    if (hour < 0 || hour > 23 || !toUDate(day, ms) || !moveTo(ms))
        return std::nullopt;
    clearTimeOfDay(*calendar_);
    calendar_->set(UCAL_HOUR_OF_DAY, hour);
    // Resolving the set hour applies the skipped and repeated wall-time options chosen in
    // makeCalendar.
    const auto at = settle(false);
    return at ? std::optional<Date>(fromUDate(*at)) : std::nullopt;
}

} // namespace tamble
