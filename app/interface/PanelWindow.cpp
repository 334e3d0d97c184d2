#include "app/interface/PanelWindow.hpp"
#include "platform/stacking/WindowStacking.hpp"

#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>
#include <algorithm>

namespace vorelo {

namespace {
constexpr int gap = 4;
constexpr qint64 reopenGuardMs = 300;
} // namespace

PanelWindow::PanelWindow(QWidget *content, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PanelWindow"));
    setWindowTitle(QStringLiteral("Vorelo"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    setAttached(true);
}

void PanelWindow::setAttached(bool attached)
{
    const bool wasVisible = isVisible();
    attached_ = attached;
    placedAt_.reset();
    if (attached)
        setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    else
        setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMinimizeButtonHint);
    if (wasVisible)
        show();
}

QPoint PanelWindow::placement(QSize panel, const QRect &anchor, const QRect &available)
{
    const bool below = anchor.center().y() < available.center().y();
    int x = anchor.center().x() - panel.width() / 2;
    int y = below ? anchor.bottom() + 1 + gap : anchor.top() - gap - panel.height();
    x = std::clamp(x, available.left(), std::max(available.left(), available.right() + 1 - panel.width()));
    y = std::clamp(y, available.top(), std::max(available.top(), available.bottom() + 1 - panel.height()));
    return {x, y};
}

void PanelWindow::toggleAt(const QRect &anchor)
{
    if (isVisible() && attached_) {
        hide();
        return;
    }
    if (sinceAutoClose_.isValid() && sinceAutoClose_.elapsed() < reopenGuardMs)
        return;
    showAt(anchor);
}

void PanelWindow::showAt(const QRect &anchor)
{
    if (!attached_)
        setAttached(true);
    anchor_ = anchor;
    adjustSize();
    place();
    show();
    raise();
    activateWindow();
}

void PanelWindow::place()
{
    QScreen *screen = QGuiApplication::screenAt(anchor_.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(QPoint(0, 0), size());
    const QPoint at = placement(size(), anchor_, available);
    move(at);
    // A Wayland window cannot place itself: where the compositor does it for us, it is told.
    if (placedAt_ != at) {
        placedAt_ = at;
        winId();
        if (QWindow *window = windowHandle())
            placePopup(*window, at);
    }
}

void PanelWindow::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!attached_ || event->spontaneous())
        return;
    // The contents bring themselves up to date as they are shown (the history draws its charts the
    // first time), which changes the panel's size after it was placed: take that size now, before
    // the window reaches the screen, and place the panel for it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    place();
}

void PanelWindow::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Contents that grow or shrink while it is open keep it beside the icon and on screen.
    if (attached_ && isVisible())
        place();
}

void PanelWindow::showAsWindow()
{
    if (attached_) {
        hide();
        setAttached(false);
    }
    show();
    raise();
    activateWindow();
}

bool PanelWindow::event(QEvent *event)
{
    // The compositor is told again where to place it when it is next shown.
    if (event->type() == QEvent::Hide)
        placedAt_.reset();
    if (event->type() == QEvent::Show)
        activeSinceShown_ = false;
    if (event->type() == QEvent::WindowActivate)
        activeSinceShown_ = true;
    // The news that it lost the keyboard as it last closed may come once it is open again (Qt's X11
    // platform tells it late on purpose, a busy compositor may too): only a panel that had the keyboard
    // since it opened can lose it.
    if (event->type() == QEvent::WindowDeactivate && attached_ && activeSinceShown_) {
        // Decide once the focus has settled: a dialog of ours (About, save) keeps the panel open.
        QTimer::singleShot(0, this, [this] {
            if (attached_ && isVisible() && !QApplication::activeWindow()) {
                hide();
                sinceAutoClose_.start();
            }
        });
    }
    return QWidget::event(event);
}

void PanelWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && attached_) {
        hide();
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace vorelo
