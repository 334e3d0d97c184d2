#pragma once
#include <QColor>
#include <QPalette>

namespace vorelo {

// A colour with one value for dark appearance and one for light. The appearance is read from the
// palette's window colour each time the colour is resolved, so a theme change shows at the next paint.
class AdaptiveColor {
public:
    AdaptiveColor(QColor dark, QColor light) : dark_(dark), light_(light) {}

    QColor dark() const { return dark_; }
    QColor light() const { return light_; }
    QColor resolve(const QPalette &palette) const { return isDark(palette) ? dark_ : light_; }
    // Against the application's palette (light when there is no application).
    QColor resolve() const;
    operator QColor() const { return resolve(); }

    // Is this a dark appearance? Decided by the lightness of the window colour.
    static bool isDark(const QPalette &palette);

private:
    QColor dark_;
    QColor light_;
};

// The three colours of the application, built once and shared.
const AdaptiveColor &holdAmber();
const AdaptiveColor &goalGreen();
const AdaptiveColor &eyeTeal();

} // namespace vorelo
