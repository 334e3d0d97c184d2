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

// The shape grown by width pixels all round: each pixel as opaque as the most opaque one within
// width of it, so that faint parts (the ring's track) keep a faint edge.
QImage widened(const QImage &shape, int width)
{
    QImage out(shape.size() + QSize(2 * width, 2 * width), QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    for (int y = 0; y < out.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x) {
            int alpha = 0;
            for (int dy = -width; dy <= width; ++dy) {
                const int sy = y - width + dy;
                if (sy < 0 || sy >= shape.height())
                    continue;
                const auto *source = reinterpret_cast<const QRgb *>(shape.constScanLine(sy));
                for (int dx = -width; dx <= width; ++dx) {
                    const int sx = x - width + dx;
                    if (sx >= 0 && sx < shape.width() && dx * dx + dy * dy <= width * width + width)
                        alpha = std::max(alpha, qAlpha(source[sx]));
                }
            }
            line[x] = qRgba(0, 0, 0, alpha);
        }
    }
    return out;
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
    return foreground.value_or(QColor(0xf6, 0xf6, 0xf6));
}

QColor MenuBarIcon::outline()
{
    return QColor(0x16, 0x16, 0x16);
}

int MenuBarIcon::outlineWidth(int glyph)
{
    // A pixel is enough for the contrast; wider only where a pixel is small (large, dense icons).
    return std::max(1, int(std::lround(glyph / 28.0)));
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
            const double stroke = std::max(1.0, side * 0.06);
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

    // A square for the glyph in the middle of the slot, whatever the slot's shape, a little in from
    // its edges: trays show their background in the corners.
    const int side = std::min(pixels.width(), pixels.height());
    const int margin = std::max(1, int(std::lround(side * 0.05)));
    const int glyph = side - 2 * margin;
    if (glyph < 1)
        return image;
    const QRectF square((pixels.width() - glyph) / 2.0, (pixels.height() - glyph) / 2.0, glyph, glyph);

    QPainter p(&image);
    if (request.foreground) {
        p.drawImage(square.topLeft(), tinted(shape(content, glyph, request.labelBeside), *request.foreground));
    } else if (const int width = outlineWidth(glyph); glyph > 2 * width) {
        // The panel's colour is unknown: a light glyph, which stands out on dark panels, inside a
        // dark outline, which stands out on light ones.
        const QImage drawn = shape(content, glyph - 2 * width, request.labelBeside);
        p.drawImage(square.topLeft(), tinted(widened(drawn, width), outline()));
        p.drawImage(square.topLeft() + QPointF(width, width), tinted(drawn, ink(std::nullopt)));
    }
    p.end();
    image.setDevicePixelRatio(ratio);
    return image;
}

} // namespace vorelo
