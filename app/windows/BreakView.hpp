#pragma once
#include "kit/BreakRoutine.hpp"

#include <QWidget>
#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace vorelo {

class CountdownRing;
class TimerHandle;
class TimerSource;

// The guided-break panel's content: walks through the routine's steps with a one-second countdown,
// reports the outcome once and then closes its panel.
class BreakView : public QWidget {
    Q_OBJECT
public:
    using DoneAction = std::function<void(bool completed, qint64 elapsed)>;

    // routine must have at least one step. The countdown runs on timers while the view is shown.
    BreakView(tamble::BreakRoutine routine, DoneAction onDone, std::function<void()> close, TimerSource &timers,
              QWidget *parent = nullptr);
    ~BreakView() override;

    // One second of the countdown.
    void tick();
    // "Next step", or "Done" on the last step.
    void advance();
    // "End break".
    void endBreak();

    qint64 stepIndex() const { return stepIndex_; }
    qint64 stepLeft() const { return stepLeft_; }
    qint64 elapsed() const { return elapsed_; }
    double stepFraction() const;
    // The current step as one announcement: "Step 2 of 3", its title and its instruction.
    QString announcement() const;
    void setReduceMotion(bool reduce) { reduceMotion_ = reduce; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    const tamble::BreakStep &currentStep() const;
    bool onLastStep() const;
    void finish(bool completed);
    void refresh();

    tamble::BreakRoutine routine_;
    DoneAction onDone_;
    std::function<void()> close_;
    bool reduceMotion_;
    qint64 stepIndex_ = 0;
    qint64 stepLeft_ = 0;
    qint64 elapsed_ = 0;
    bool finished_ = false;

    TimerSource &timers_;
    std::unique_ptr<TimerHandle> timer_;

    QLabel *counter_;
    CountdownRing *ring_;
    QLabel *symbol_;
    QLabel *secondsLeft_;
    QLabel *title_;
    QLabel *instruction_;
    QPushButton *endButton_;
    QPushButton *nextButton_;
};

} // namespace vorelo
