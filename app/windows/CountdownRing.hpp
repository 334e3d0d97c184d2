#pragma once
#include "app/style/Palette.hpp"

#include <QVariantAnimation>
#include <QWidget>

namespace vorelo {

// A circular countdown: a faint full circle with a progress arc that starts at the top and grows
// clockwise. Children laid out in it (symbol, number) sit in its centre.
class CountdownRing : public QWidget {
    Q_OBJECT
public:
    // color is resolved at every paint so that it follows the light or dark appearance.
    CountdownRing(int diameter, qreal lineWidth, const AdaptiveColor &color, QWidget *parent = nullptr);

    // Moves the arc to fraction (0…1), linearly over one second unless animated is false.
    void setFraction(double fraction, bool animated);
    double fraction() const { return target_; }
    double shownFraction() const { return shown_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    qreal lineWidth_;
    const AdaptiveColor &color_;
    double target_ = 0;
    double shown_ = 0;
    QVariantAnimation animation_;
};

} // namespace vorelo
