#include "platform/tray/xembed/XEmbedTrayItem.hpp"

#include "platform/tray/xembed/PanelColors.hpp"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QSystemTrayIcon>
#include <QTimer>
#include <algorithm>

namespace vorelo {

namespace {
xcb_connection_t *x11Connection()
{
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}
} // namespace

XEmbedTrayItem::XEmbedTrayItem(QObject *parent)
    : TrayItem(parent), state_(std::make_shared<SlotIconEngine::State>()), tray_(new QSystemTrayIcon(this)),
      again_(new QTimer(this))
{
    again_->setSingleShot(true);
    connect(again_, &QTimer::timeout, this, &XEmbedTrayItem::learnColours);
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
            && reinterpret_cast<const xcb_reparent_notify_event_t *>(event)->window == xcb_window_t(window_)) {
            // Docked into a tray (or back on the root): look now. Qt need not paint the icon again
            // when the tray keeps the size it already has.
            coloursDue_ = true;
            lookSoon(0);
        }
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
        lookSoon(0);
    }
}

void XEmbedTrayItem::lookSoon(int attempt)
{
    attempt_ = attempt;
    // 50 ms, doubling up to 2 s: about half a minute in all for a tray that docks or paints late.
    again_->start(attempt == 0 ? 0 : std::min(2000, 50 << std::min(attempt - 1, 6)));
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
    // Nothing learnt: the icon is not docked yet, the tray has not shown its background, or it
    // blends icons itself. Look again a little later, a bounded number of times, and when the icon
    // is next docked or painted.
    coloursDue_ = !foreground;
    if (!foreground && attempt_ < patience)
        lookSoon(attempt_ + 1);
    if (foreground == state_->foreground)
        return;
    state_->foreground = foreground;
    refresh();
}

bool XEmbedTrayItem::lookupDue() const
{
    return again_->isActive();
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
