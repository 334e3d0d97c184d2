/*
 * Holds the ready-made shortcut list, built once, and localizes its titles and phrases only when
 * they are asked for, putting the application's name in place of the token. perform hands a held
 * action its environment and completion.
 */
#include "app/intents/TambleShortcuts.hpp"

#include "platform/texts/Texts.hpp"

namespace vorelo {

QString AppShortcut::shortTitle() const
{
    return text(shortTitleKey);
}

QStringList AppShortcut::phrases(const QString &appName) const
{
    QStringList out;
    for (const char *key : phraseKeys)
        out << text(key).replace(QLatin1String(TambleShortcuts::applicationNameToken), appName);
    return out;
}

// The list is built on first call and kept for the process. Entries hold keys rather than texts,
// so titles and phrases follow the language in force when they are read.
const std::vector<AppShortcut> &TambleShortcuts::appShortcuts()
{
    // Phrases and short titles are text keys; the token stands for the application's name.
    static const std::vector<AppShortcut> shortcuts = {
        {StartBreakIntent{},
         {QT_TRANSLATE_NOOP("Vorelo", "Start a break in ${applicationName}"), QT_TRANSLATE_NOOP("Vorelo", "Take a ${applicationName} break")},
         QT_TRANSLATE_NOOP("Vorelo", "Start a Break"),
         "figure.stand"},
        {LogTambleIntent{},
         {QT_TRANSLATE_NOOP("Vorelo", "Log a stand-up in ${applicationName}"), QT_TRANSLATE_NOOP("Vorelo", "I stood up in ${applicationName}")},
         QT_TRANSLATE_NOOP("Vorelo", "Log a Stand-Up"),
         "checkmark.circle"},
        {PauseIntent{}, {QT_TRANSLATE_NOOP("Vorelo", "Pause ${applicationName}")}, QT_TRANSLATE_NOOP("Vorelo", "Pause"), "pause.circle"},
        {ResumeIntent{}, {QT_TRANSLATE_NOOP("Vorelo", "Resume ${applicationName}")}, QT_TRANSLATE_NOOP("Vorelo", "Resume"), "play.circle"},
        {StartEyeBreakIntent{}, {QT_TRANSLATE_NOOP("Vorelo", "Start an eye break in ${applicationName}")}, QT_TRANSLATE_NOOP("Vorelo", "Eye Break"), "eye"},
    };
    return shortcuts;
}

void perform(const AnyIntent &intent, const IntentEnvironment &env, IntentCompletion done)
{
    // done is moved into whichever action the variant holds; the visitor runs once, so it is moved
    // once.
    std::visit([&](const auto &i) { i.perform(env, std::move(done)); }, intent);
}

} // namespace vorelo
