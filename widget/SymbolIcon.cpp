#include "widget/SymbolIcon.hpp"

#include "platform/symbols/Symbols.hpp"

#include <QFontMetrics>
#include <QPixmap>

namespace vorelo {

SymbolIcon::SymbolIcon(const QString &name, const QColor &color, const QFont &font, QWidget *parent)
    : QLabel(parent), name_(name)
{
    const int side = QFontMetrics(font).height();
    setFixedSize(side, side);
    const qreal scale = devicePixelRatioF();
    QPixmap pixmap = QPixmap::fromImage(Symbols::image(name, QSize(side, side) * scale, color));
    pixmap.setDevicePixelRatio(scale);
    setPixmap(pixmap);
}

} // namespace vorelo
