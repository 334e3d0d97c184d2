#include "widget/SymbolIcon.hpp"

#include "platform/accessibility/Accessibility.hpp"
#include "platform/symbols/Symbols.hpp"

#include <QFontMetrics>
#include <QPixmap>

namespace vorelo {

SymbolIcon::SymbolIcon(const QString &name, const QColor &color, const QFont &font, QWidget *parent)
    : QLabel(parent), name_(name)
{
    // It stands before the text it illustrates ("Paused"), which says it all.
    accessibility::hideDecoration(this);
    const int side = QFontMetrics(font).height();
    setFixedSize(side, side);
    const qreal scale = devicePixelRatioF();
    QPixmap pixmap = QPixmap::fromImage(Symbols::image(name, QSize(side, side) * scale, color));
    pixmap.setDevicePixelRatio(scale);
    setPixmap(pixmap);
}

} // namespace vorelo
