#include "platform/tray/xembed/SlotIconEngine.hpp"

#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>

namespace vorelo {

SlotIconEngine::SlotIconEngine(std::shared_ptr<State> state) : state_(std::move(state)) {}

QImage SlotIconEngine::draw(QSize size, qreal devicePixelRatio) const
{
    if (!state_->face.icon || size.isEmpty())
        return {};
    return state_->face.icon(TrayIconRequest{size, devicePixelRatio, false, state_->foreground});
}

void SlotIconEngine::paint(QPainter *painter, const QRect &rect, QIcon::Mode, QIcon::State)
{
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const QImage image = draw(rect.size(), ratio);
    if (!image.isNull())
        painter->drawImage(QRectF(rect), image, QRectF(image.rect()));
    if (state_->painted)
        state_->painted(rect.size());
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
    return new SlotIconEngine(state_);
}

QString SlotIconEngine::key() const
{
    return QStringLiteral("vorelo.slot");
}

} // namespace vorelo
