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
    return foreground.value_or(QColor(0xf4, 0xf4, 0xf4));
}

QColor MenuBarIcon::backdrop()
{
    return QColor(0x24, 0x24, 0x24, 0xf0);
}

QString MenuBarIcon::minutesInRing(qint64 minutes)
{
    return minutes <= 0 ? QStringLiteral("<1") : QString::number(minutes);
}

QImage MenuBarIcon::shape(const MenuBarLabel::Content &content, int side, bool labelBeside, bool onDisc)
{
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    if (content.minutes && !labelBeside) {
        // No label beside the icon: the minutes themselves, inside a thin ring where there is room
        // (the disc, when there is one, rings them already).
        const QString digits = minutesInRing(*content.minutes);
        double inner = side;
        if (side >= smallestRing && !onDisc) {
            const double stroke = std::max(1.0, side * 0.06);
            p.setPen(QPen(Qt::black, stroke));
            p.drawEllipse(QRectF(stroke / 2, stroke / 2, side - stroke, side - stroke));
            inner = side - 2 * stroke;
        }
        // Nearly the circle's width: digits are rounded enough at their corners to sit that close.
        const QSizeF box = onDisc || side >= smallestRing ? QSizeF(inner * 0.86, inner * 0.6) : QSizeF(side, side * 0.8);
        const QFont font = fittedFont(digits, box);
        const QRectF ink = QFontMetricsF(font).tightBoundingRect(digits);
        p.setFont(font);
        p.setPen(Qt::black);
        p.drawText(QPointF((side - ink.width()) / 2 - ink.left(), (side - ink.height()) / 2 - ink.top()), digits);
    } else if (content.ring) {
        // On the disc the ring keeps inside its edge.
        const double inset = onDisc ? std::max(1.0, side * 0.08) : 0.0;
        p.translate(inset, inset);
        p.scale((side - 2 * inset) / 16.0, (side - 2 * inset) / 16.0);
        ReminderModel::paintRing(p, *content.ring);
    } else {
        // On the disc the drawing's square sits inside the circle.
        const int size = onDisc ? int(std::lround(side * 0.7)) : side;
        const int at = (side - size) / 2;
        p.drawImage(at, at, Symbols::image(content.symbol, QSize(size, size), Qt::black));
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

    // A square for the glyph in the middle of the slot, whatever the slot's shape, a little in from
    // its edges: trays show their background in the corners.
    const int side = std::min(pixels.width(), pixels.height());
    const int margin = std::max(1, int(std::lround(side * 0.05)));
    const int glyph = side - 2 * margin;
    if (glyph < 1)
        return image;
    const QRectF square((pixels.width() - glyph) / 2.0, (pixels.height() - glyph) / 2.0, glyph, glyph);
    const bool onDisc = !request.foreground;
    const QImage drawn = shape(content, glyph, request.labelBeside, onDisc);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    if (onDisc) {
        p.setPen(Qt::NoPen);
        p.setBrush(backdrop());
        p.drawEllipse(square);
    }
    p.drawImage(square.topLeft(), tinted(drawn, ink(request.foreground)));
    p.end();
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace vorelo
