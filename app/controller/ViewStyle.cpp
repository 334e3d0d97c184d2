#include "app/controller/ViewStyle.hpp"

#include "platform/symbols/Symbols.hpp"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace vorelo::style {

QFont font(TextStyle textStyle)
{
    QFont f = QApplication::font();
    const qreal base = f.pointSizeF() > 0 ? f.pointSizeF() : 10;
    switch (textStyle) {
    case TextStyle::largeTitleBold: f.setPointSizeF(base * 2); f.setBold(true); break;
    case TextStyle::title2Bold: f.setPointSizeF(base * 1.3); f.setBold(true); break;
    case TextStyle::title3: f.setPointSizeF(base * 1.15); break;
    case TextStyle::headline: f.setBold(true); break;
    case TextStyle::body: break;
    case TextStyle::callout: f.setPointSizeF(base * 0.92); break;
    case TextStyle::caption: f.setPointSizeF(base * 0.85); break;
    case TextStyle::caption2: f.setPointSizeF(base * 0.8); break;
    }
    return f;
}

void setTextColor(QWidget *widget, const QColor &color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    widget->setPalette(p);
}

void apply(QLabel *label, TextStyle textStyle, Tone tone)
{
    label->setFont(font(textStyle));
    if (tone == Tone::secondary) {
        QColor c = label->palette().color(QPalette::WindowText);
        c.setAlphaF(0.6);
        setTextColor(label, c);
    }
}

QFont roundedDigits(int pointSize)
{
    QFont f = QApplication::font();
    f.setPointSize(pointSize);
    f.setWeight(QFont::DemiBold);
    return f;
}

QPixmap symbolPixmap(const QString &name, int size, const QColor &color)
{
    return QPixmap::fromImage(Symbols::image(name, QSize(size, size), color));
}

QPushButton *largeButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    QFont f = button->font();
    f.setPointSizeF(f.pointSizeF() * 1.15);
    button->setFont(f);
    button->setMinimumHeight(36);
    button->setMinimumWidth(button->sizeHint().width() + 24);
    return button;
}

QPushButton *linkButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; color: palette(link); }"));
    return button;
}

} // namespace vorelo::style
