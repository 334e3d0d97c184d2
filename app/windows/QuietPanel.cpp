#include "app/windows/QuietPanel.hpp"

#include "app/controller/TimerSource.hpp"
#include "app/style/ViewStyle.hpp"
#include "platform/stacking/WindowStacking.hpp"

#include <QApplication>
#include <QEvent>
#include <QHideEvent>
#include <QShowEvent>
#include <QWindow>

namespace vorelo {

namespace {
// Long enough for a compositor to activate a window it has just mapped, on a busy machine too; short
// enough that a user who switches to the panel on purpose is rarely that quick.
constexpr auto settleTime = std::chrono::milliseconds(1500);
} // namespace

QuietPanel::QuietPanel(const QString &title, TimerSource &timers)
    : QFrame(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint), timers_(timers)
{
    // An ordinary window, not a tool window: xfwm4 leaves utility windows out of its window switcher
    // (it marks them as skipping the task bar and pager), and the switcher is how the keyboard
    // reaches the panel.
    setFrameShape(QFrame::StyledPanel);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(title);
    // Usually not the active window, yet it is what the user is asked to read.
    style::drawAsActive(this);
    // Until the user moves here the panel holds the focus itself and swallows keys, so the focus
    // reaches a button only from outside: a screen reader moving the user there.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (now && now != this && isAncestorOf(now))
            userMoved();
    });
}

QuietPanel::~QuietPanel() = default;

void QuietPanel::unsettle()
{
    if (!userMoved_)
        settleLater();
}

void QuietPanel::settleLater()
{
    settled_ = false;
    settling_ = timers_.once(settleTime, [this] { settled_ = true; });
}

void QuietPanel::userMoved()
{
    if (userMoved_)
        return;
    userMoved_ = true;
    settling_.reset();
    // The keyboard now starts on the first button, as in any window.
    if (isActiveWindow() && (!focusWidget() || focusWidget() == this))
        focusNextChild();
}

void QuietPanel::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    if (event->spontaneous())
        return;
    // Keys from the native window pass here before any button sees them.
    if (QWindow *window = windowHandle(); window && window != watched_) {
        window->installEventFilter(this);
        watched_ = window;
        passOver(*window);
    }
    if (!userMoved_) {
        // Activated before the user moves here, the panel holds the focus itself, not a button.
        setFocus(Qt::OtherFocusReason);
        settleLater();
    }
}

void QuietPanel::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    settling_.reset(); // closed: nothing left to settle
}

void QuietPanel::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && settled_)
        userMoved();
}

bool QuietPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == watched_) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin:
            userMoved();
            break;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
        case QEvent::ShortcutOverride:
            if (!userMoved_)
                return true;
            break;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}

} // namespace vorelo
