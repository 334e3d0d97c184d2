#pragma once
#include <QWidget>
#include <functional>
#include <memory>

class QLabel;

namespace vorelo {

class CountdownRing;
class TimerHandle;
class TimerSource;

// The 20-20-20 eye-break panel's content: a short countdown that reports once whether it ran out
// (completed) or was skipped.
class EyeBreakView : public QWidget {
    Q_OBJECT
public:
    EyeBreakView(qint64 seconds, std::function<void(bool completed)> onDone, TimerSource &timers,
                 QWidget *parent = nullptr);
    ~EyeBreakView() override;

    // One second of the countdown.
    void tick();
    // "Skip".
    void skip();

    qint64 left() const { return left_; }
    double fraction() const;
    // What assistive technologies read for the panel: "Eye break, 18 seconds left".
    QString accessibleLabel() const;
    // What is said when the panel appears: its heading and its instruction.
    QString announcement() const;
    void setReduceMotion(bool reduce) { reduceMotion_ = reduce; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void report(bool completed);
    void refresh();

    qint64 seconds_;
    std::function<void(bool)> onDone_;
    bool reduceMotion_;
    qint64 left_;
    bool reported_ = false;

    TimerSource &timers_;
    std::unique_ptr<TimerHandle> timer_;
    CountdownRing *ring_;
    QLabel *number_;
    QLabel *heading_;
    QLabel *body_;
};

} // namespace vorelo
