#include "app/controller/ViewStyle.hpp"

#include "platform/fonts/FontStyles.hpp"
#include "platform/symbols/Symbols.hpp"

#include <QApplication>
#include <QLabel>
#include <QPalette>
#include <QPushButton>

namespace vorelo::style {

QFont font(TextStyle textStyle)
{
    const FontStyles::Options bold{FontWeight::bold};
    switch (textStyle) {
    case TextStyle::largeTitleBold: return FontStyles::font(vorelo::TextStyle::largeTitle, bold);
    case TextStyle::title2Bold: return FontStyles::font(vorelo::TextStyle::title2, bold);
    case TextStyle::title3: return FontStyles::font(vorelo::TextStyle::title3);
    case TextStyle::headline: return FontStyles::font(vorelo::TextStyle::headline);
    case TextStyle::body: return FontStyles::font(vorelo::TextStyle::body);
    case TextStyle::callout: return FontStyles::font(vorelo::TextStyle::callout);
    case TextStyle::caption: return FontStyles::font(vorelo::TextStyle::caption);
    case TextStyle::caption2: return FontStyles::font(vorelo::TextStyle::caption2);
    }
    return FontStyles::font(vorelo::TextStyle::body);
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
    return FontStyles::sized(pointSize, {FontWeight::semibold, FontDesign::rounded, true});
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
