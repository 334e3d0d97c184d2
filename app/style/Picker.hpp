#pragma once
#include <QComboBox>

namespace vorelo {

// A pop-up list of choices that changes only when the user picks one (a click, the keyboard).
// The mouse wheel passes over it to the scrolling view around it, so scrolling a form never
// stores a setting. Assistive technologies read it by its accessible name, the caption beside it
// ("Remind every"), with the choice as its value.
class Picker : public QComboBox {
    Q_OBJECT
public:
    explicit Picker(QWidget *parent = nullptr);

protected:
    void wheelEvent(QWheelEvent *event) override;
};

} // namespace vorelo
