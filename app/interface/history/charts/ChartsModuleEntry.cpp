// The module "charts": the history's bars with Qt Charts.
#include "app/interface/history/BarCanvas.hpp"
#include "platform/modules/ModuleLoader.hpp"

namespace {

void *canvas()
{
    return const_cast<vorelo::BarCanvas *>(&vorelo::BarCanvas::linked());
}

} // namespace

VORELO_MODULE_ENTRY(canvas)
