#pragma once
#include <QFrame>
#include <QPointer>
#include <memory>

class QWindow;

namespace vorelo {

class TimerHandle;
class TimerSource;

// The window of the reminder panel and the eye-break panel: frameless, shown beside the user's work
// without taking the keyboard, drawn in the active colours.
//
// Keys act on it only once the user has moved to it: by a mouse press on it, by a screen reader
// moving the focus to one of its buttons, or by an activation that comes while the panel is
// settled. For a moment after it appears, and after another of Vorelo's panels goes away, it is
// not: an activation then is the desktop's doing (a Wayland compositor activating every new
// window, a window manager handing the keyboard on), and the keys that follow were typed for
// another window. Until the user moves to it, key presses press nothing
// and no button holds the focus.
class QuietPanel final : public QFrame {
    Q_OBJECT
public:
    QuietPanel(const QString &title, TimerSource &timers);
    ~QuietPanel() override;

    // Another of Vorelo's panels went away: the window manager may hand this one the keyboard now.
    void unsettle();
    // Whether keys act on the panel.
    bool takesKeys() const { return userMoved_; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void settleLater();
    void userMoved();

    TimerSource &timers_;
    std::unique_ptr<TimerHandle> settling_;
    bool settled_ = false;
    bool userMoved_ = false;
    QPointer<QWindow> watched_;
};

} // namespace vorelo
