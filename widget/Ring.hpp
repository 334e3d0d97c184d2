#pragma once
#include <QWidget>
#include <cstdint>

class QLabel;

namespace vorelo {

// Today's breaks against the goal: a track, a progress arc from the top running clockwise, and the
// count in the middle.
class Ring : public QWidget {
    Q_OBJECT
public:
    Ring(std::int64_t done, std::int64_t goal, qreal lineWidth, QWidget *parent = nullptr);

    std::int64_t done() const { return done_; }
    std::int64_t goal() const { return goal_; }
    // done / max(goal, 1), capped at 1.
    double progress() const;
    // The arc's colour: the accent until the goal is reached, green from it.
    QColor progressColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::int64_t done_;
    std::int64_t goal_;
    qreal lineWidth_;
};

} // namespace vorelo
