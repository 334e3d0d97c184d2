#pragma once
#include <QWidget>
#include <functional>

class QPushButton;

namespace vorelo {

// The full-screen break card of an escalated stand reminder. Shows the caller's (already
// localized) message and runs the actions it is given; Escape and Return belong to the window.
class OverlayView : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void()>;
    OverlayView(const QString &message, Action onBreak, Action onStoodUp, Action onSkip, QWidget *parent = nullptr);

    // What is said when the card appears: its heading and the message.
    QString announcement() const { return announcement_; }
    // The button Return presses, where the keyboard starts.
    QPushButton *defaultButton() const { return breakButton_; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString announcement_;
    QPushButton *breakButton_;
};

} // namespace vorelo
