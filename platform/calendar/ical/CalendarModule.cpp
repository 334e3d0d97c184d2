/*
 * Loads the calendar parser through the generic module loader and casts its untyped result to
 * CalendarModule.
 */
#include "platform/calendar/ical/CalendarModule.hpp"

#include "platform/modules/ModuleLoader.hpp"

namespace vorelo {

const CalendarModule *CalendarModule::load(QString *error, const QString &folder)
{
    return static_cast<const CalendarModule *>(ModuleLoader::load(QStringLiteral("calendar"), error, folder));
}

} // namespace vorelo
