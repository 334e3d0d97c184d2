#pragma once
#include <QLabel>

namespace vorelo {

// A label whose text changes every second (a countdown: "44:30", "7"). A plain QLabel tells
// assistive technologies of each new text as a new name, so a countdown would be announced, or
// flood them, once a second. This one is never renamed: it is read with the text it shows
// whenever an assistive technology asks for it.
class TickingLabel : public QLabel {
    Q_OBJECT
public:
    explicit TickingLabel(QWidget *parent = nullptr);
};

} // namespace vorelo
