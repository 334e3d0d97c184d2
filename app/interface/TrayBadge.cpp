/*
 * Paints a label onto the tray icon image in place, as a red rounded pill in the top-right corner
 * that is first cut out from the drawing by a clear ring, then filled, with the label centred in
 * white.
 */
#include "app/interface/TrayBadge.hpp"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace vorelo {

void drawTrayBadge(QImage &icon, const QString &label)
{
    // An empty label or null image leaves the icon untouched.
    if (label.isEmpty() || icon.isNull())
        return;
    const qreal size = icon.height() * 0.5;
    QFont font;
    font.setBold(true);
    font.setPixelSize(int(size * 0.72));
    // At least as wide as it is high, so a short label gets a round disc; a 32-pixel icon gives a
    // 16-pixel badge with 11-pixel text.
    const qreal width = std::max(size, QFontMetricsF(font).horizontalAdvance(label) + size * 0.45);
    // Capped at the icon's width, so a long label never starts left of the image.
    const QRectF disc(icon.width() - std::min(width, qreal(icon.width())), 0, std::min(width, qreal(icon.width())), size);

    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath pill;
    pill.addRoundedRect(disc, size / 2, size / 2);
    // A thin clear ring keeps the badge apart from the drawing under it on any panel colour.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.strokePath(pill, QPen(Qt::transparent, size * 0.16));
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.fillPath(pill, QColor(0xE0, 0x2B, 0x2B));
    p.setPen(Qt::white);
    p.setFont(font);
    p.drawText(disc, Qt::AlignCenter, label);
}

} // namespace vorelo
