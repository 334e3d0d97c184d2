#pragma once
#include "app/intents/TambleIntentError.hpp"

#include <QString>
#include <functional>
#include <optional>

namespace vorelo {

// How one run of an action ended: an empty result, a result with a dialog, a thrown
// TambleIntentError, or cancellation while it waited.
struct IntentResult {
    enum class Status { succeeded, failed, cancelled };

    Status status = Status::succeeded;
    std::optional<QString> dialog;
    std::optional<TambleIntentError> error;
    // Why the change could not be saved (notSaved).
    QString reason;

    static IntentResult empty() { return {}; }
    static IntentResult withDialog(QString text) { return {Status::succeeded, std::move(text), std::nullopt, {}}; }
    static IntentResult failure(TambleIntentError e) { return {Status::failed, std::nullopt, e, {}}; }
    static IntentResult notSaved(QString why) { return {Status::failed, std::nullopt, TambleIntentError::notSaved, std::move(why)}; }
    static IntentResult cancelled() { return {Status::cancelled, std::nullopt, std::nullopt, {}}; }
    // The result of work that stored a change: notSaved when the controller could not save it.
    static IntentResult saved(const std::optional<QString> &saveProblem, IntentResult result)
    {
        return saveProblem ? notSaved(*saveProblem) : std::move(result);
    }

    bool succeeded() const { return status == Status::succeeded; }
    bool operator==(const IntentResult &) const = default;
};

using IntentCompletion = std::function<void(IntentResult)>;

} // namespace vorelo
