/*
 * Tests the adaptive palette colours. Each one resolves to its dark or light value from the
 * palette's window colour. Each accessor returns one shared instance, and a colour converted to
 * QColor follows the current application palette.
 */
#include "app/style/Palette.hpp"

#include <QApplication>
#include <gtest/gtest.h>

using namespace vorelo;

namespace {

QPalette paletteWithWindow(const QColor &window)
{
    QPalette p;
    p.setColor(QPalette::Window, window);
    return p;
}

void expectRgb(const QColor &c, float r, float g, float b)
{
    EXPECT_NEAR(c.redF(), r, 0.002);
    EXPECT_NEAR(c.greenF(), g, 0.002);
    EXPECT_NEAR(c.blueF(), b, 0.002);
    // Resolved colours are fully opaque.
    EXPECT_EQ(c.alphaF(), 1.0f);
}

} // namespace

TEST(Palette, EachColourHasItsDarkAndLightValue)
{
    // Only the window colour differs between the two palettes, so it alone decides dark or light.
    const QPalette dark = paletteWithWindow(QColor(30, 30, 30));
    const QPalette light = paletteWithWindow(QColor(236, 236, 236));
    expectRgb(eyeTeal().resolve(dark), 0.35f, 0.78f, 0.86f);
    expectRgb(eyeTeal().resolve(light), 0.00f, 0.38f, 0.43f);
    expectRgb(holdAmber().resolve(light), 0.55f, 0.24f, 0.00f);
    expectRgb(goalGreen().resolve(light), 0.06f, 0.40f, 0.15f);
    // In a dark theme amber and green are the bright system orange and green.
    EXPECT_EQ(holdAmber().resolve(dark), QColor(255, 159, 10));
    EXPECT_EQ(goalGreen().resolve(dark), QColor(48, 209, 88));
}

TEST(Palette, FollowsTheApplicationPaletteAndIsBuiltOnce)
{
    // The same address on both calls shows the colour is built once and shared.
    EXPECT_EQ(&goalGreen(), &goalGreen());
    const QPalette saved = QApplication::palette();
    QApplication::setPalette(paletteWithWindow(Qt::black));
    // Converting without a palette uses the application palette, here black and so dark.
    EXPECT_EQ(QColor(goalGreen()), goalGreen().dark());
    QApplication::setPalette(paletteWithWindow(Qt::white));
    EXPECT_EQ(QColor(goalGreen()), goalGreen().light());
    // The saved palette is restored so later tests run under the default palette.
    QApplication::setPalette(saved);
}
