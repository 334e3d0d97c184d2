#include "app/style/WrappingCheckBox.hpp"

#include <QStyleOptionButton>
#include <QStylePainter>
#include <algorithm>

namespace vorelo {

namespace {
constexpr int titleFlags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap | Qt::TextShowMnemonic;
} // namespace

WrappingCheckBox::WrappingCheckBox(const QString &title, QWidget *parent) : QCheckBox(title, parent)
{
    // As tall as its lines at the width it gets.
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum, QSizePolicy::CheckBox);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QRect WrappingCheckBox::titleRect(int width) const
{
    QStyleOptionButton option;
    initStyleOption(&option);
    const int oneLine = sizeHint().height();
    option.rect = QRect(0, 0, width, oneLine);
    const QRect contents = style()->subElementRect(QStyle::SE_CheckBoxContents, &option, this);
    // The first line where a plain check box centres its one line.
    const int top = std::max(0, (oneLine - fontMetrics().height()) / 2);
    return QRect(contents.left(), top, std::max(1, contents.width()), QWIDGETSIZE_MAX / 2);
}

int WrappingCheckBox::titleHeight(int width) const
{
    return fontMetrics().boundingRect(titleRect(width), titleFlags, text()).height();
}

int WrappingCheckBox::heightForWidth(int width) const
{
    const QSize oneLine = sizeHint();
    if (width >= oneLine.width())
        return oneLine.height();
    return oneLine.height() + std::max(0, titleHeight(width) - titleHeight(oneLine.width()));
}

QSize WrappingCheckBox::minimumSizeHint() const
{
    // Room for the box and the widest word.
    const QSize oneLine = sizeHint();
    int widest = 0;
    for (const QString &word : text().split(u' ', Qt::SkipEmptyParts))
        widest = std::max(widest, fontMetrics().horizontalAdvance(word));
    const QRect title = titleRect(oneLine.width());
    const int trailing = std::max(0, oneLine.width() - title.left() - fontMetrics().horizontalAdvance(text()));
    return {std::min(oneLine.width(), title.left() + widest + trailing), oneLine.height()};
}

bool WrappingCheckBox::hitButton(const QPoint &pos) const
{
    return rect().contains(pos);
}

void WrappingCheckBox::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws the box (and its focus frame) beside the first line; the title is drawn here,
    // wrapped.
    option.text.clear();
    option.rect.setHeight(std::min(height(), sizeHint().height()));
    painter.drawControl(QStyle::CE_CheckBox, option);
    QRect title = titleRect(width());
    title.setBottom(height() - 1);
    painter.drawItemText(title, titleFlags, palette(), isEnabled(), text(), QPalette::WindowText);
}

} // namespace vorelo
