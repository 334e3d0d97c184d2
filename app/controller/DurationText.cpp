/*
 * Both helpers format through the current locale's LocaleFormats; hoursText always uses the narrow
 * width.
 */
#include "app/controller/DurationText.hpp"

namespace vorelo {

QString minutesText(qint64 minutes, UnitWidth width)
{
    return LocaleFormats::current().minutes(minutes, width);
}

QString hoursText(qint64 hours)
{
    return LocaleFormats::current().hours(hours, UnitWidth::narrow);
}

} // namespace vorelo
