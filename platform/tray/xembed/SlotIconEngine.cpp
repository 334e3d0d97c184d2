/*
 * A QIconEngine that draws the face's icon at exactly the requested size, reading a State shared
 * with its owner and with every clone. Changes to the face or foreground reach icons Qt already
 * holds. Each paint also reports the slot size and the target window through the painted callback.
 */
#include "platform/tray/xembed/SlotIconEngine.hpp"

#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QWidget>

namespace vorelo {

SlotIconEngine::SlotIconEngine(std::shared_ptr<State> state) : state_(std::move(state)) {}

QImage SlotIconEngine::draw(QSize size, qreal devicePixelRatio) const
{
    // With no icon callback, or an empty size, there is nothing to draw, so a null image is
    // returned and paint then draws nothing.
    if (!state_->face.icon || size.isEmpty())
        return {};
    return state_->face.icon(TrayIconRequest{size, devicePixelRatio, false, state_->foreground});
}

void SlotIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State)
{
    // Without a paint device the ratio falls back to 1.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QImage image = draw(rect.size(), ratio);
    if (!image.isNull())
        painter->drawImage(QRectF(rect), image, QRectF(image.rect()));
    if (state_->painted) {
        // Qt's tray icon paints on its own window, the one the tray embeds.
        const auto *widget = dynamic_cast<const QWidget *>(painter->device());
        // winId() would create a native window for an uncreated widget, so 0 is reported until one
        // exists.
        state_->painted(rect.size(), widget && widget->testAttribute(Qt::WA_WState_Created) ? widget->winId() : WId(0));
    }
}

QPixmap SlotIconEngine::pixmap(const QSize &size, QIcon::Mode, QIcon::State)
{
    return QPixmap::fromImage(draw(size, 1));
}

QSize SlotIconEngine::actualSize(const QSize &size, QIcon::Mode, QIcon::State)
{
    return size;
}

QIconEngine *SlotIconEngine::clone() const
{
    // Shares the same State, so a clone follows later face and colour changes.
    return new SlotIconEngine(state_);
}

QString SlotIconEngine::key() const
{
    return QStringLiteral("vorelo.slot");
}

} // namespace vorelo
