#pragma once
#include "kit/Date.hpp"

#include <QString>

namespace vorelo {

// How long a unit name is: "5m", "5 min", "5 minutes".
enum class UnitWidth { narrow, abbreviated, wide };

// Durations, times and numbers written the way a locale writes them (ICU).
class LocaleFormats {
public:
    // icuLocale such as "es_ES"; an empty time zone id means the system's zone.
    explicit LocaleFormats(QString icuLocale, QString timeZoneId = {});
    // The locale the application's texts follow, in the system's zone.
    static LocaleFormats current();

    QString minutes(qint64 minutes, UnitWidth width) const;
    QString hours(qint64 hours, UnitWidth width) const;
    // The time of day in the locale's short style ("14:05", "2:05 PM").
    QString shortTime(tamble::Date date) const;
    // The weekday in full with the time of day ("Monday 2:05 PM").
    QString weekdayAndTime(tamble::Date date) const;
    // A number with exactly one fraction digit ("2.5", "2,5").
    QString oneFractionDigit(double value) const;
    // A fraction (0.25) as a whole percentage ("25%", "25 %").
    QString percent(double fraction) const;

    // The date written by an ICU skeleton such as "EEEEE" (narrow weekday) or "MMMd"; none gives
    // the short time style.
    QString dateText(tamble::Date date, const char *skeleton) const;

    const QString &locale() const { return locale_; }

private:

    QString locale_;
    QString timeZone_;
};

} // namespace vorelo
