#pragma once
#include <QAbstractButton>

namespace vorelo {

// An on/off switch: a rounded track, filled with the accent colour while on, and a knob at the
// end it is switched to. Click, Space or a tap on it switches it; it emits the button signals.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

    // The colours it is drawn in now, taken from its palette at every paint.
    QColor trackColor() const;
    QColor knobColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
};

} // namespace vorelo
