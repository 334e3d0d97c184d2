#include "widget/SymbolIcon.hpp"

#include <QFontMetrics>

namespace vorelo {

SymbolIcon::SymbolIcon(const QString &name, const QColor &, const QFont &font, QWidget *parent)
    : QLabel(parent), name_(name)
{
    const int side = QFontMetrics(font).height();
    setFixedSize(side, side);
}

} // namespace vorelo
