#pragma once
#include <QColor>
#include <QPalette>
#include <QSize>
#include <QWidget>

namespace vorelo::widgetstyle {

// Sizes of the desktop window per family, and the inset of its content.
inline constexpr QSize smallSize{170, 170};
inline constexpr QSize mediumSize{364, 170};
inline constexpr int contentMargin = 16;
inline constexpr int cornerRadius = 20;

// The green a reached goal is drawn in.
inline QColor systemGreen() { return QColor(52, 199, 89); }
// The accent of the desktop theme.
inline QColor accent(const QPalette &p) { return p.color(QPalette::Active, QPalette::Highlight); }

// Hierarchical styles: the text colour at falling strengths.
inline QColor hierarchical(const QPalette &p, double alpha)
{
    QColor c = p.color(QPalette::Active, QPalette::WindowText);
    c.setAlphaF(float(alpha));
    return c;
}
inline QColor secondary(const QPalette &p) { return hierarchical(p, 0.5); }
inline QColor quaternary(const QPalette &p) { return hierarchical(p, 0.1); }
// The tertiary fill the widget's container is painted with, over the window colour.
inline QColor containerBackground(const QPalette &p)
{
    const QColor base = p.color(QPalette::Active, QPalette::Window);
    const QColor fill = hierarchical(p, 0.08);
    const auto mix = [&](int b, int f) { return int(b + (f - b) * fill.alphaF()); };
    return QColor(mix(base.red(), fill.red()), mix(base.green(), fill.green()), mix(base.blue(), fill.blue()));
}

// Draws a widget's text in the given colour.
inline void setForeground(QWidget *w, const QColor &color)
{
    QPalette p = w->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    w->setPalette(p);
}

} // namespace vorelo::widgetstyle
