#include "app/style/FocusRing.hpp"

#include "platform/accessibility/Accessibility.hpp"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>

namespace vorelo::style {

namespace {
constexpr int ringWidth = 2;
// Room between the button's edge and the ring's inner edge.
constexpr int ringGap = 1;
constexpr int outset = ringWidth + ringGap;
constexpr qreal radius = 5;
} // namespace

void FocusRing::attach(QAbstractButton *button)
{
    if (button->parentWidget())
        new FocusRing(button);
}

FocusRing::FocusRing(QAbstractButton *button) : QWidget(button->parentWidget()), button_(button)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // Drawn, not read: the button itself is what a screen reader reports as focused.
    accessibility::hideDecoration(this);
    button->installEventFilter(this);
    // Gone with the button, wherever the parent's life goes.
    connect(button, &QObject::destroyed, this, [this] {
        button_ = nullptr;
        deleteLater();
    });
    follow();
}

bool FocusRing::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == button_) {
        switch (event->type()) {
        case QEvent::FocusIn:
        case QEvent::FocusOut:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::EnabledChange:
            follow();
            break;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void FocusRing::follow()
{
    const bool shown = button_ && button_->isVisible() && button_->isEnabled() && button_->hasFocus();
    if (!shown) {
        hide();
        return;
    }
    setGeometry(button_->geometry().adjusted(-outset, -outset, outset, outset));
    raise();
    show();
}

void FocusRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The active colours: the ring shows only in the window that has the keyboard.
    painter.setPen(QPen(palette().color(QPalette::Active, QPalette::Highlight), ringWidth));
    painter.setBrush(Qt::NoBrush);
    const qreal half = ringWidth / 2.0;
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), radius, radius);
}

} // namespace vorelo::style
