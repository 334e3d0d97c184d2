#pragma once
#include "kit/Calendar.hpp"

#include <unicode/uversion.h>

#include <memory>
#include <string>

U_NAMESPACE_BEGIN
class Calendar;
U_NAMESPACE_END

namespace tamble {

// A Gregorian calendar in one time zone and locale, backed by ICU. The locale decides the first
// day of the week. Not for use by several threads at once.
class IcuCalendar final : public Calendar {
public:
    // zoneId: an Olson id such as "America/New_York" (an unknown id gives UTC); localeId: such as "en_US".
    IcuCalendar(std::string zoneId, std::string localeId);
    ~IcuCalendar() override;
    IcuCalendar(const IcuCalendar &other);
    IcuCalendar &operator=(const IcuCalendar &other);
    IcuCalendar(IcuCalendar &&other) noexcept;
    IcuCalendar &operator=(IcuCalendar &&other) noexcept;

    // The user's calendar: the default time zone and locale of the process.
    static IcuCalendar current();

    const std::string &zoneId() const { return zoneId_; }
    const std::string &localeId() const { return localeId_; }

    std::optional<int> year(Date date) const override;
    std::optional<int> month(Date date) const override;
    std::optional<int> day(Date date) const override;
    std::optional<int> hour(Date date) const override;
    std::optional<int> weekday(Date date) const override;
    Date startOfDay(Date date) const override;
    std::optional<Date> addingDays(std::int64_t days, Date date) const override;
    bool isSameDay(Date a, Date b) const override;
    std::optional<Date> startOfWeek(Date date) const override;
    std::optional<Date> dateAtHour(Date day, int hour) const override;

private:
    std::optional<int> field(Date date, int icuField) const;
    // Moves the ICU calendar to ms unless it is already there (several fields of one date in a row
    // then cost one field computation).
    bool moveTo(double ms) const;
    std::optional<double> settle(bool reusable) const;

    std::string zoneId_;
    std::string localeId_;
    // ICU calendars keep their current time as state; queries set it first.
    mutable std::unique_ptr<icu::Calendar> calendar_;
    mutable double currentMs_;
};

} // namespace tamble
