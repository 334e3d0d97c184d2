#pragma once
#include "app/intents/LogTambleIntent.hpp"
#include "app/intents/PauseIntent.hpp"
#include "app/intents/ResumeIntent.hpp"
#include "app/intents/StartBreakIntent.hpp"
#include "app/intents/StartEyeBreakIntent.hpp"

#include <QStringList>
#include <variant>
#include <vector>

namespace vorelo {

using AnyIntent = std::variant<StartBreakIntent, StartEyeBreakIntent, LogTambleIntent, PauseIntent, ResumeIntent>;

// One ready-made shortcut: the action, its invocation phrases (keys holding the application-name
// token), its short title and its symbol name.
struct AppShortcut {
    AnyIntent intent;
    std::vector<const char *> phraseKeys;
    const char *shortTitleKey;
    const char *systemImageName;

    QString shortTitle() const;
    // The phrases, localized, with the token replaced by appName.
    QStringList phrases(const QString &appName) const;
};

// The application's shortcuts, in the order launchers show them. The Focus filter is not one.
struct TambleShortcuts {
    static constexpr const char *applicationNameToken = "${applicationName}";
    static const std::vector<AppShortcut> &appShortcuts();
};

// Runs whichever action it holds.
void perform(const AnyIntent &intent, const IntentEnvironment &env, IntentCompletion done);

} // namespace vorelo
