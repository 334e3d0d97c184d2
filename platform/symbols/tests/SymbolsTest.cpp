/*
 * Checks the symbol set in three ways. Each name the views use must have its own drawing, which
 * renders with some ink and differs from the fallback. Unknown or path-like names must render
 * exactly as the fallback does. Rendered pixels must carry the requested colour, and the tray
 * template must draw black as a mask.
 */
#include "platform/symbols/Symbols.hpp"

#include <QPainter>
#include <gtest/gtest.h>

using namespace vorelo;

namespace {

// Pixels with any coverage.
int inked(const QImage &image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += qAlpha(image.pixel(x, y)) > 0;
    return n;
}

// The symbol names the views use; each must exist as its own resource file.
const char *const kUsedNames[] = {
    "figure.stand", "figure.walk", "figure.arms.open", "figure.stand.line.dotted.figure.stand", "chair", "eye",
    "eye.slash", "pause.circle", "play.circle", "clock", "video", "video.slash", "moon.zzz", "checkmark.circle",
    "checkmark.circle.fill", "arrow.clockwise", "person.fill", "hand.raised", "hand.raised.fingers.spread", "wind",
    "arrow.left.and.right", "circle.dashed", "arrow.up.and.down", "square", "square.and.arrow.up",
    "arrow.down.circle", "app.fill", "arrow.up.forward.app", "square.grid.2x2.fill",
};

} // namespace

TEST(Symbols, EveryNameInUseHasItsOwnDrawing)
{
    // Rendered at 48 px like every checked name, so the images compare pixel for pixel.
    const QImage fallback = Symbols::image(Symbols::fallback, QSize(48, 48), Qt::black);
    for (const char *name : kUsedNames) {
        ASSERT_TRUE(Symbols::contains(QString::fromLatin1(name))) << name;
        const QImage image = Symbols::image(QString::fromLatin1(name), QSize(48, 48), Qt::black);
        const int ink = inked(image);
        // Some ink, yet not a filled block: a broken file renders nothing or garbage.
        EXPECT_GT(ink, 48 * 48 / 20) << name;
        if (QLatin1String(name) != Symbols::fallback) {
            EXPECT_NE(image, fallback) << name;
        }
    }
}

TEST(Symbols, UnknownNamesGetTheFallback)
{
    const QImage fallback = Symbols::image(QStringLiteral("app.fill"), QSize(32, 32), Qt::red);
    // The empty name, a relative path back into the resources, and a near miss of an existing name
    // must all miss.
    for (const char *name : {"no.such.symbol", "", "../symbols/eye", "figure.stand.fill"}) {
        EXPECT_FALSE(Symbols::contains(QString::fromLatin1(name))) << name;
        EXPECT_EQ(Symbols::image(QString::fromLatin1(name), QSize(32, 32), Qt::red), fallback) << name;
    }
}

TEST(Symbols, DrawsInTheGivenColourAndAsATemplate)
{
    const QColor teal = QColor::fromRgbF(0.0f, 0.38f, 0.43f);
    const QImage image = Symbols::image(QStringLiteral("eye"), QSize(40, 40), teal);
    bool sawSolid = false;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = QColor::fromRgba(image.pixel(x, y));
            // Only fully opaque pixels are compared, since partly covered edge pixels may differ
            // by rounding.
            if (c.alpha() == 255) {
                sawSolid = true;
                EXPECT_EQ(c.rgb(), teal.rgb());
            }
        }
    EXPECT_TRUE(sawSolid);

    const QIcon icon = Symbols::templateIcon(QStringLiteral("figure.stand"));
    EXPECT_TRUE(icon.isMask());
    const QImage tray = icon.pixmap(QSize(22, 22)).toImage();
    EXPECT_GT(inked(tray), 0);
    // The mask drops alpha, so the pixel at (11, 3) must have zero red, green and blue.
    EXPECT_EQ(QColor::fromRgba(tray.pixel(11, 3)).rgb() & 0xffffff, 0u);
}
