#pragma once
#include "app/controller/BreakWindows.hpp"
#include "kit/BreakRoutine.hpp"

#include <QStringList>
#include <algorithm>
#include <optional>
#include <utility>

namespace vorelo::testing {

// Records what the controller asks of the break windows and keeps the actions so a test can
// press the buttons. Follows the real rules that matter to the controller: a show replaces its
// kind, an eye break is refused while a guided break or overlays are up.
class RecordingBreakWindows final : public BreakWindows {
public:
    struct Overlay {
        QString message;
        Action onBreak, onStoodUp, onSkip;
    };
    struct Prompt {
        QString title, message;
        QList<PromptAction> actions;
        QStringList titles() const
        {
            QStringList t;
            for (const auto &a : actions)
                t << a.title;
            return t;
        }
    };

    void showBreak(const tamble::BreakRoutine &routine, std::function<void(bool, qint64)> onDone) override
    {
        closeAll();
        log << QStringLiteral("showBreak:") + QString::fromStdString(routine.id);
        breakRoutine = routine.id;
        breakDone = std::move(onDone);
    }
    void closeAll() override
    {
        log << QStringLiteral("closeAll");
        breakRoutine.reset();
        breakDone = nullptr; // the panel went, and its completion with it
        overlay.reset();
        prompt.reset();
        eyeDone = nullptr;
    }
    void showOverlays(const QString &message, Action onBreak, Action onStoodUp, Action onSkip) override
    {
        closeAll();
        log << QStringLiteral("showOverlays");
        overlay = Overlay{message, std::move(onBreak), std::move(onStoodUp), std::move(onSkip)};
    }
    void closeOverlays() override
    {
        log << QStringLiteral("closeOverlays");
        overlay.reset();
    }
    void showPrompt(const QString &title, const QString &message, QList<PromptAction> actions) override
    {
        log << QStringLiteral("showPrompt");
        prompt = Prompt{title, message, std::move(actions)};
    }
    void closePrompt() override
    {
        log << QStringLiteral("closePrompt");
        prompt.reset();
    }
    void showEyeBreak(qint64 seconds, std::function<void(bool)> onDone) override
    {
        if (breakRoutine || overlay) {
            log << QStringLiteral("eyeRefused");
            return;
        }
        log << QStringLiteral("showEyeBreak:%1").arg(seconds);
        eyeDone = std::move(onDone);
    }
    bool hasEyePanel() const override { return bool(eyeDone); }
    void closeEyePanel() override
    {
        log << QStringLiteral("closeEyePanel");
        eyeDone = nullptr;
    }

    // The guided break ends in its panel, as the real view ends it: the completion runs, then the
    // panel closes and lets go of it.
    void endBreak(bool completed, qint64 elapsed)
    {
        const auto done = std::exchange(breakDone, nullptr);
        done(completed, elapsed);
        breakRoutine.reset();
    }
    // The panel's close button: the panel goes without reporting the break.
    void closeBreakPanel()
    {
        log << QStringLiteral("closeBreakPanel");
        breakRoutine.reset();
        breakDone = nullptr;
    }

    // Runs the prompt button with this title (the real panel closes itself first).
    void press(const QString &title)
    {
        const auto p = *prompt;
        closePrompt();
        for (const auto &a : p.actions)
            if (a.title == title)
                a.action();
    }

    // How many calls in the log start with prefix ("showBreak", "showEyeBreak:20" ...).
    qsizetype count(const QString &prefix) const
    {
        return std::count_if(log.begin(), log.end(), [&](const QString &entry) { return entry.startsWith(prefix); });
    }

    QStringList log;
    std::optional<std::string> breakRoutine;
    std::function<void(bool, qint64)> breakDone;
    std::optional<Overlay> overlay;
    std::optional<Prompt> prompt;
    std::function<void(bool)> eyeDone;
};

} // namespace vorelo::testing
