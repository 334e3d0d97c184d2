// The entry of the module "updates", which the program loads on first use.
#include "platform/modules/ModuleLoader.hpp"
#include "updates/UpdateModule.hpp"

namespace {

void *updates()
{
    return &vorelo::updates::UpdateModule::linked();
}

} // namespace

VORELO_MODULE_ENTRY(updates)
