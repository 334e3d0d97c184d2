#pragma once
#include <QTimer>

#include "kit/Date.hpp"
#include "platform/accessibility/TickingLabel.hpp"
#include "platform/clock/Clock.hpp"

namespace vorelo {

// A text that counts down to a moment by itself ("12:34", "1:02:03"), changing once a second and
// stopping at "0:00". The only per-second work of the widget, so it is kept to the repaint of the
// text: the label holds the size of its text, and a label of fixed size changes its text without
// laying out the whole view again. In a face whose digits are of one width that size changes only
// when the count loses a digit. Assistive technologies read the time left when they ask, and are
// not told of every second.
class CountdownText : public TickingLabel {
    Q_OBJECT
public:
    CountdownText(tamble::Date target, const Clock &clock, QWidget *parent = nullptr);

    // The text for this many seconds left.
    static QString format(double secondsLeft);

    // Shows the time left now and schedules the next change.
    void refresh();
    bool isCounting() const { return timer_.isActive(); }

protected:
    void changeEvent(QEvent *event) override;

private:
    void fitText();

    tamble::Date target_;
    const Clock &clock_;
    QTimer timer_;
    bool digitsAlign_ = false; // in the label's font
};

} // namespace vorelo
