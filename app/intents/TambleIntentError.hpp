#pragma once
#include <QString>

namespace vorelo {

// How an action fails: the controller did not appear within the wait, or it did the action but
// could not save it (the change holds until Vorelo quits).
enum class TambleIntentError { notRunning, notSaved };

// The localized message shown for the error; reason says why a change was not saved.
QString localizedMessage(TambleIntentError error, const QString &reason = {});

} // namespace vorelo
