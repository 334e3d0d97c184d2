/*
 * Renders the SVG line drawings kept in a Qt resource directory as single-colour images and icons.
 * image() loads the named drawing, or the fallback for an unknown name. It can rewrite
 * stroke-width attributes so that lines reach a minimum pixel width. It then draws into a
 * transparent buffer and recolours all coverage. icon() repeats this for each of a fixed set of
 * square sizes.
 */
#include "platform/symbols/Symbols.hpp"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPixmap>
#include <QRegularExpression>
#include <QSvgRenderer>

namespace vorelo {

namespace {

const QString kRoot = QStringLiteral(":/vorelo/symbols/");
constexpr int kIconSizes[] = {16, 22, 24, 32, 48, 64};

QString pathOf(const QString &name)
{
    return kRoot + name + QStringLiteral(".svg");
}

} // namespace

bool Symbols::contains(const QString &name)
{
    // A name is a plain dotted word, never a path into the resources.
    return !name.isEmpty() && !name.contains(u'/') && QFile::exists(pathOf(name));
}

QStringList Symbols::names()
{
    QStringList out;
    for (const QString &file : QDir(kRoot).entryList({QStringLiteral("*.svg")}, QDir::Files, QDir::Name))
        out << file.chopped(4);
    return out;
}

QImage Symbols::image(const QString &name, QSize size, const QColor &color, qreal minimumStroke)
{
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::transparent);
    // An unknown name, or one with a slash, loads the fallback's file instead.
    QFile file(pathOf(contains(name) ? name : fallback));
    QByteArray svg = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (minimumStroke > 0) {
        // Lines drawn for 24 units thin out below a pixel in small icons: widen them to minimumStroke.
        const qreal units = QSvgRenderer(svg).viewBoxF().width();
        static const QRegularExpression width(QStringLiteral("stroke-width=\"([0-9.]+)\""));
        QString text = QString::fromUtf8(svg);
        QString widened;
        qsizetype from = 0;
        for (auto it = width.globalMatch(text); it.hasNext();) {
            const auto match = it.next();
            const qreal stroke = match.captured(1).toDouble();
            // Example: stroke 1.5 in a 24-unit view box at 16 px is 1 px, so with minimumStroke 2
            // it becomes 1.5 * 2 / 1 = 3 units, which is 2 px. A zero-width view box gives 0
            // pixels and leaves the stroke as it is.
            const qreal pixels = units > 0 ? stroke * size.width() / units : 0;
            widened += text.mid(from, match.capturedStart() - from);
            widened += QStringLiteral("stroke-width=\"%1\"").arg(pixels > 0 && pixels < minimumStroke ? stroke * minimumStroke / pixels : stroke);
            from = match.capturedEnd();
        }
        svg = (widened + text.mid(from)).toUtf8();
    }
    QSvgRenderer renderer(svg);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(size)));
    // The drawings are black: paint the colour through their coverage.
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(out.rect(), color);
    return out;
}

QIcon Symbols::icon(const QString &name, const QColor &color)
{
    QIcon icon;
    for (int side : kIconSizes)
        icon.addPixmap(QPixmap::fromImage(image(name, QSize(side, side), color)));
    return icon;
}

QIcon Symbols::templateIcon(const QString &name)
{
    QIcon icon = Symbols::icon(name, Qt::black);
    icon.setIsMask(true);
    return icon;
}

} // namespace vorelo
