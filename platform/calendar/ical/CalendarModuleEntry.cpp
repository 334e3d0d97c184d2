// The entry of the module "calendar": the iCalendar parser with libical.
#include "platform/calendar/ical/CalendarModule.hpp"
#include "platform/modules/ModuleLoader.hpp"

namespace {

void *parser()
{
    return const_cast<vorelo::CalendarModule *>(&vorelo::CalendarModule::linked());
}

} // namespace

VORELO_MODULE_ENTRY(parser)
