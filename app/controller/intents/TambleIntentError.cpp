#include "app/controller/intents/TambleIntentError.hpp"

#include "platform/texts/Texts.hpp"

namespace vorelo {

QString localizedMessage(TambleIntentError error)
{
    switch (error) {
    case TambleIntentError::notRunning:
        return text("Vorelo isn't running. Open it from Applications and try again.");
    }
    return {};
}

} // namespace vorelo
