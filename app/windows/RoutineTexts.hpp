#pragma once
#include "kit/BreakRoutine.hpp"
#include "kit/BreakStep.hpp"

#include <QString>

namespace vorelo {

// The guided-break catalogue's English texts in the user's language. Only the catalogue's own texts
// are translated (exact match); anything else is shown as it is.
QString localizedTitle(const tamble::BreakRoutine &routine);
QString localizedTitle(const tamble::BreakStep &step);
QString localizedInstruction(const tamble::BreakStep &step);

} // namespace vorelo
