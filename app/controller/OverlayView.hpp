#pragma once
#include <QWidget>
#include <functional>

namespace vorelo {

// The full-screen break card of an escalated stand reminder. Shows the caller's (already
// localized) message and runs the actions it is given; Escape and Return belong to the window.
class OverlayView : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void()>;
    OverlayView(const QString &message, Action onBreak, Action onStoodUp, Action onSkip, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vorelo
