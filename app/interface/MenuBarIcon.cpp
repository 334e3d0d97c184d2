#include "app/interface/MenuBarIcon.hpp"

#include "app/controller/ReminderModel.hpp"
#include "platform/symbols/Symbols.hpp"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace vorelo {

namespace {

QImage tinted(QImage shape, const QColor &color)
{
    QPainter p(&shape);
    p.setCompositionMode(QPainter::CompositionMode_SourceIn);
    p.fillRect(shape.rect(), color);
    return shape;
}

// The largest bold font whose drawing of text fits box, and where to draw it centred in box.
QFont fittedFont(const QString &text, const QSizeF &box)
{
    QFont font;
    font.setStyleHint(QFont::SansSerif);
    font.setBold(true);
    // A little narrower than the face's own digits: two of them fit a ring in a small slot tall
    // enough to read.
    font.setStretch(85);
    // Digits stand about three quarters of the font's pixel size high.
    for (int pixels = std::max(1, int(box.height() * 1.6)); pixels > 1; --pixels) {
        font.setPixelSize(pixels);
        const QRectF ink = QFontMetricsF(font).tightBoundingRect(text);
        if (ink.width() <= box.width() && ink.height() <= box.height())
            break;
    }
    return font;
}

} // namespace

QColor MenuBarIcon::ink(const std::optional<QColor> &foreground)
{
    return foreground.value_or(QColor(0xf6, 0xf6, 0xf6));
}

QColor MenuBarIcon::backdrop()
{
    return QColor(0x16, 0x16, 0x16);
}

QString MenuBarIcon::minutesInRing(qint64 minutes)
{
    return minutes <= 0 ? QStringLiteral("<1") : QString::number(minutes);
}

QImage MenuBarIcon::shape(const MenuBarLabel::Content &content, int side, bool labelBeside)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (content.minutes && !labelBeside) {
        // No label beside the icon: the minutes themselves, inside a thin ring where there is room.
        const QString digits = minutesInRing(*content.minutes);
        double inner = side;
        if (side >= smallestRing) {
            // At least a pixel and a half, so that some pixels of it are wholly ink at any angle.
            const double stroke = std::max(1.5, side * 0.06);
            p.setPen(QPen(Qt::black, stroke));
            p.drawEllipse(QRectF(stroke / 2, stroke / 2, side - stroke, side - stroke));
            inner = side - 2 * stroke;
        }
        // Nearly the circle's width: digits are rounded enough at their corners to sit that close.
        const QSizeF box = side >= smallestRing ? QSizeF(inner * 0.86, inner * 0.6) : QSizeF(side, side * 0.8);
        const QFont font = fittedFont(digits, box);
        const QRectF ink = QFontMetricsF(font).tightBoundingRect(digits);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QPointF((side - ink.width()) / 2 - ink.left(), (side - ink.height()) / 2 - ink.top()), digits);
    } else if (content.ring) {
        p.scale(side / 16.0, side / 16.0);
        ReminderModel::paintRing(p, *content.ring);
    } else {
        // Lines of at least a pixel and a half: thinner ones fade into the panel at tray sizes.
        p.drawImage(0, 0, Symbols::image(content.symbol, QSize(side, side), Qt::black, 1.5));
    }
    return image;
}

QImage MenuBarIcon::render(const MenuBarLabel::Content &content, const TrayIconRequest &request)
{
    const qreal ratio = request.devicePixelRatio > 0 ? request.devicePixelRatio : 1.0;
    const QSize pixels = (QSizeF(request.size) * ratio).toSize();
    if (pixels.isEmpty())
        return {};
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    const int side = std::min(pixels.width(), pixels.height());

    QPainter p(&image);
    if (request.foreground) {
        // A square for the glyph in the middle of the slot, whatever the slot's shape, a little in
        // from its edges: trays show their background in the corners.
        const int margin = std::max(1, int(std::lround(side * 0.05)));
        const int glyph = side - 2 * margin;
        if (glyph >= 1)
            p.drawImage(QPointF((pixels.width() - glyph) / 2.0, (pixels.height() - glyph) / 2.0),
                        tinted(shape(content, glyph, request.labelBeside), *request.foreground));
    } else if (const int inset = std::max(2, int(std::lround(side * 0.09))); side > 2 * inset) {
        // The panel's colour is unknown: a light glyph on a dark plate of its own. On light panels
        // the plate stands out and the glyph stands out on it; on dark ones the plate melts into
        // the panel and the glyph stands out on both. A rounded square, which leaves the slot's
        // corners clear and, unlike a disc, keeps plate all round a ring where the two come
        // close; two pixels of it at least, so that its edge, blended with the panel, does not
        // touch the glyph.
        const int glyph = side - 2 * inset;
        const QRectF plate((pixels.width() - side) / 2.0, (pixels.height() - side) / 2.0, side, side);
        const double radius = side * 0.25;
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(backdrop());
        p.drawRoundedRect(plate, radius, radius);
        p.drawImage(plate.topLeft() + QPointF(inset, inset),
                    tinted(shape(content, glyph, request.labelBeside), ink(std::nullopt)));
    }
    p.end();
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace vorelo
