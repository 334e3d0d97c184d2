#pragma once
#include <QWidget>
#include <cstdint>

namespace vorelo {

// Today's breaks against the goal: a track, an arc that starts at the top and grows clockwise
// (accent colour, green once the goal is reached) and "breaks/goal" in the middle.
class GoalRing : public QWidget {
    Q_OBJECT
public:
    explicit GoalRing(QWidget *parent = nullptr);

    // goal is already raised to at least 1.
    void setProgress(std::int64_t breaks, std::int64_t goal);

    std::int64_t breaks() const { return breaks_; }
    std::int64_t goal() const { return goal_; }
    // The share of the circle drawn: breaks / goal, at most 1.
    double fraction() const;
    bool reached() const { return breaks_ >= goal_; }
    QString centreText() const;

    QSize sizeHint() const override { return {54, 54}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::int64_t breaks_ = 0;
    std::int64_t goal_ = 1;
};

} // namespace vorelo
