#include "platform/tray/xembed/XEmbedTrayItem.hpp"

#include "platform/tray/xembed/PanelColors.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QSystemTrayIcon>
#include <QTimer>

namespace vorelo {

namespace {
xcb_connection_t *x11Connection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}
} // namespace

XEmbedTrayItem::XEmbedTrayItem(QObject *parent)
    : TrayItem(parent), state_(std::make_shared<SlotIconEngine::State>()), tray_(new QSystemTrayIcon(this))
{
    state_->painted = [this](QSize slot, WId window) { painted(slot, window); };
    connect(tray_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick
            || reason == QSystemTrayIcon::Context)
            emit activated();
    });
    refresh();
    tray_->show();
    if (x11Connection())
        qApp->installNativeEventFilter(this);
}

XEmbedTrayItem::~XEmbedTrayItem()
{
    // The engine may outlive us inside Qt's copies of the icon.
    state_->painted = nullptr;
    if (qApp)
        qApp->removeNativeEventFilter(this);
}

bool XEmbedTrayItem::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *)
{
    if (window_ && eventType == "xcb_generic_event_t") {
        const auto *event = static_cast<const xcb_generic_event_t *>(message);
        if ((event->response_type & 0x7f) == XCB_REPARENT_NOTIFY
            && reinterpret_cast<const xcb_reparent_notify_event_t *>(event)->window == xcb_window_t(window_))
            coloursDue_ = true;
    }
    return false;
}

void XEmbedTrayItem::setFace(const TrayFace &face)
{
    state_->face = face;
    QString tip = face.toolTipTitle;
    if (!face.toolTipText.isEmpty())
        tip += u'\n' + face.toolTipText;
    tray_->setToolTip(tip);
    refresh();
}

void XEmbedTrayItem::refresh()
{
    tray_->setIcon(QIcon(new SlotIconEngine(state_)));
}

void XEmbedTrayItem::painted(QSize slot, WId window)
{
    if (slot != slot_ || window != window_) {
        slot_ = slot;
        window_ = window;
        coloursDue_ = true;
    }
    if (coloursDue_) {
        coloursDue_ = false;
        // Once the tray has drawn its background behind the new icon.
        QTimer::singleShot(0, this, &XEmbedTrayItem::learnColours);
    }
}

void XEmbedTrayItem::learnColours()
{
    xcb_connection_t *c = x11Connection();
    if (!c)
        return;
    ++lookups_;
    const int screen = PanelColors::defaultScreen();
    std::optional<QColor> foreground = PanelColors::trayForeground(c, screen);
    if (!foreground && window_) {
        if (const auto background = PanelColors::backgroundBehind(c, screen, xcb_window_t(window_)))
            foreground = PanelColors::foregroundOn(*background);
    }
    // Nothing learnt (the icon not docked yet, or the tray blends icons itself): look again when
    // it is next painted, which docking brings about.
    if (!foreground)
        coloursDue_ = true;
    if (foreground == state_->foreground)
        return;
    state_->foreground = foreground;
    refresh();
}

bool XEmbedTrayItem::isShown() const
{
    return QSystemTrayIcon::isSystemTrayAvailable() && tray_->isVisible();
}

QRect XEmbedTrayItem::anchor() const
{
    const QRect geometry = tray_->geometry();
    return geometry.isValid() && !geometry.isEmpty() ? geometry : QRect();
}

} // namespace vorelo
