#pragma once
#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;
class QMenu;
class QPushButton;

namespace vorelo {

class GoalRing;
class ReminderModel;

// The panel's first tab: what the schedule is doing now, the quick actions, today's progress
// against the goal and the history block. It holds no state; it reads the controller and calls
// its actions, and redraws each second while it is shown.
class TodayView : public QWidget {
    Q_OBJECT
public:
    explicit TodayView(ReminderModel &model, QWidget *parent = nullptr);

    // Which status row shows.
    enum class Status { off, paused, held, countdown, nothingScheduled };
    Status status() const { return status_; }
    // Whether the actions sit in one row (else the pause menu has a row of its own).
    bool actionsInOneRow() const { return oneRow_; }

    void refresh();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildStatus();
    void buildActions();
    void buildProgress();
    void refreshStatus();
    void refreshProgress();
    void arrangeActions(bool oneRow);

    ReminderModel &model_;
    Status status_ = Status::off;
    bool oneRow_ = false;

    QLabel *offLabel_ = nullptr;
    QWidget *pausedRow_ = nullptr;
    QLabel *pausedText_ = nullptr;
    QPushButton *resumeButton_ = nullptr;
    QWidget *holdRow_ = nullptr;
    QLabel *holdText_ = nullptr;
    QWidget *countdownBlock_ = nullptr;
    QLabel *countdownCaption_ = nullptr;
    QLabel *countdownValue_ = nullptr;
    QLabel *nothingLabel_ = nullptr;

    QWidget *actions_ = nullptr;
    QGridLayout *actionsLayout_ = nullptr;
    QPushButton *breakButton_ = nullptr;
    QPushButton *standButton_ = nullptr;
    QPushButton *snoozeButton_ = nullptr;
    QPushButton *pauseButton_ = nullptr;

    GoalRing *ring_ = nullptr;
    QLabel *goalText_ = nullptr;
    QLabel *streakText_ = nullptr;
    QLabel *standingText_ = nullptr;
    QLabel *eyeText_ = nullptr;
};

} // namespace vorelo
