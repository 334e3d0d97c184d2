// A module for the loader's tests: what it serves is a number.
#include "platform/modules/ModuleLoader.hpp"

namespace {

int answer = 42;

void *make()
{
    return &answer;
}

} // namespace

#ifdef VORELO_MODULE_BUILD_ID
VORELO_MODULE_ENTRY(make)
#else
// Exported, so that the library is not empty, but no entry.
extern "C" Q_DECL_EXPORT void *vorelo_not_an_entry()
{
    return make();
}
#endif
