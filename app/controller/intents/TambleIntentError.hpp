#pragma once
#include <QString>

namespace vorelo {

// The one way an action fails: the controller did not appear within the wait.
enum class TambleIntentError { notRunning };

// The localized message shown for the error.
QString localizedMessage(TambleIntentError error);

} // namespace vorelo
