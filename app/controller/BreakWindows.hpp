#pragma once
#include <QList>
#include <QString>
#include <QtGlobal>
#include <functional>

namespace tamble {
struct BreakRoutine;
}

namespace vorelo {

// Opens and closes every window of the break flow: the guided-break panel, the full-screen
// overlays (one per screen), the floating prompt and the eye-break panel. Each show of a kind
// replaces the earlier window of that kind. The controller owns one instance for the life of the
// process; actions handed in must hold the controller weakly.
class BreakWindows {
public:
    using Action = std::function<void()>;
    struct PromptAction {
        QString title;
        Action action;
    };

    virtual ~BreakWindows() = default;

    // Closes everything else first, then opens the guided-break panel.
    // onDone(completed, elapsed seconds) runs when the break ends in its panel. The windows hold
    // onDone while the panel is up and let it go with the panel, however it goes: the controller
    // knows from that whether a guided break runs.
    virtual void showBreak(const tamble::BreakRoutine &routine, std::function<void(bool completed, qint64 elapsed)> onDone) = 0;
    // The guided-break panel, the overlays, the prompt and the eye-break panel; never the welcome window.
    virtual void closeAll() = 0;

    // Closes everything else first, then covers every screen. Each action closes the overlays before
    // it runs; Escape runs onSkip. message is already localized.
    virtual void showOverlays(const QString &message, Action onBreak, Action onStoodUp, Action onSkip) = 0;
    virtual void closeOverlays() = 0;

    // A small floating panel with one button per action, in order; it closes itself after 60 s
    // without running any action. Texts are already localized.
    virtual void showPrompt(const QString &title, const QString &message, QList<PromptAction> actions) = 0;
    virtual void closePrompt() = 0;

    // Does nothing (and never calls onDone) while the guided-break panel or overlays are up.
    virtual void showEyeBreak(qint64 seconds, std::function<void(bool completed)> onDone) = 0;
    virtual bool hasEyePanel() const = 0;
    // Closes the eye-break panel, if any, without calling its completion.
    virtual void closeEyePanel() = 0;

    // Opens the welcome window with the first-run setup, or brings the open one forward with the
    // page it was on. closeAll() never closes it. Windows without one ignore the call.
    virtual void showSetup() {}
};

} // namespace vorelo
