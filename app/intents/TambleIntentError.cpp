/*
 * Turns each action error into its localized message, inserting the controller's reason for a
 * failed save into the notSaved text.
 */
#include "app/intents/TambleIntentError.hpp"

#include "platform/texts/Texts.hpp"

namespace vorelo {

QString localizedMessage(TambleIntentError error, const QString &reason)
{
    switch (error) {
    case TambleIntentError::notRunning:
        return text("Vorelo isn't running. Open it from Applications and try again.");
    case TambleIntentError::notSaved:
        return text("Done, but Vorelo could not save it: %@", {reason});
    }
    return {};
}

} // namespace vorelo
