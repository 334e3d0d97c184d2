#pragma once
#include "app/controller/BreakWindows.hpp"
#include "app/windows/QuietPanel.hpp"

#include <QList>
#include <QObject>
#include <QPointer>
#include <memory>

class QWidget;

namespace vorelo {

class KeyableWindow;
class TimerHandle;
class TimerSource;

// The real windows: the guided-break panel, one overlay per screen, the floating prompt, the
// eye-break panel and the welcome window of the first-run setup.
class DesktopBreakWindows final : public QObject, public BreakWindows {
    Q_OBJECT
public:
    // Without a timer source the windows use Qt's timers.
    explicit DesktopBreakWindows(TimerSource *timers = nullptr);
    ~DesktopBreakWindows() override;

    void showBreak(const tamble::BreakRoutine &routine, std::function<void(bool, qint64)> onDone) override;
    void closeAll() override;
    void showOverlays(const QString &message, Action onBreak, Action onStoodUp, Action onSkip) override;
    void closeOverlays() override;
    void showPrompt(const QString &title, const QString &message, QList<PromptAction> actions) override;
    void closePrompt() override;
    void showEyeBreak(qint64 seconds, std::function<void(bool)> onDone) override;
    bool hasEyePanel() const override { return eyePanel_ != nullptr; }
    void closeEyePanel() override;
    // What the welcome window shows, made by whoever knows the settings it edits; `finished` closes
    // the window. Without it there is no welcome window.
    using SetupView = std::function<QWidget *(std::function<void()> finished, QWidget *parent)>;
    void setSetupView(SetupView make) { makeSetupView_ = std::move(make); }
    void showSetup() override;

    // The windows now held, for inspection.
    QWidget *breakPanel() const { return breakPanel_; }
    const QList<KeyableWindow *> &overlays() const { return overlays_; }
    QuietPanel *prompt() const { return prompt_; }
    QuietPanel *eyePanel() const { return eyePanel_; }
    QWidget *setupWindow() const { return setupWindow_; }

private:
    std::unique_ptr<TimerSource> ownTimers_;
    TimerSource &timers_;

    QWidget *breakPanel_ = nullptr;
    QList<KeyableWindow *> overlays_;
    QuietPanel *prompt_ = nullptr;
    std::unique_ptr<TimerHandle> promptTimer_;
    QuietPanel *eyePanel_ = nullptr;
    SetupView makeSetupView_;
    QWidget *setupWindow_ = nullptr;
};

} // namespace vorelo
