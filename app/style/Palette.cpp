#include "app/style/Palette.hpp"

#include <QGuiApplication>

namespace vorelo {

QColor AdaptiveColor::resolve() const
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return light_;
    return resolve(QGuiApplication::palette());
}

bool AdaptiveColor::isDark(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

// The dark values of amber and green are the usual system orange and green of a dark theme.
const AdaptiveColor &holdAmber()
{
    static const AdaptiveColor color(QColor(255, 159, 10), QColor::fromRgbF(0.55f, 0.24f, 0.00f));
    return color;
}

const AdaptiveColor &goalGreen()
{
    static const AdaptiveColor color(QColor(48, 209, 88), QColor::fromRgbF(0.06f, 0.40f, 0.15f));
    return color;
}

const AdaptiveColor &eyeTeal()
{
    static const AdaptiveColor color(QColor::fromRgbF(0.35f, 0.78f, 0.86f), QColor::fromRgbF(0.00f, 0.38f, 0.43f));
    return color;
}

} // namespace vorelo
