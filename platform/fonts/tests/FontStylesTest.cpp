/*
 * Checks how FontStyles derives text-style fonts from a base font: sizes that shrink in a fixed
 * order but stop at a readable floor, default and chosen weights, rounded and monospaced designs
 * with equal-width digits, and colour emoji. Every font is built from a DejaVu Sans base, so the
 * results depend on that family being installed.
 */
#include "platform/fonts/FontStyles.hpp"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

using namespace vorelo;

TEST(FontStyles, StylesScaleWithTheBaseFontInOrder)
{
    QFont base(QStringLiteral("DejaVu Sans"));
    const TextStyle order[] = {TextStyle::largeTitle, TextStyle::title, TextStyle::title2, TextStyle::title3,
                               TextStyle::body, TextStyle::callout, TextStyle::subheadline, TextStyle::caption,
                               TextStyle::caption2};
    // Above the readable minimum every style is smaller than the one before it; below it they stop.
    for (const qreal body : {10.0, 13.0, 20.0}) {
        base.setPointSizeF(body);
        for (size_t i = 1; i < std::size(order); ++i) {
            const qreal larger = FontStyles::pointSize(order[i - 1], base);
            const qreal smaller = FontStyles::pointSize(order[i], base);
            EXPECT_GE(smaller, FontStyles::minimumPointSize) << body << " " << i;
            // Once the larger style of a pair sits on the floor, the smaller one is held there
            // too, so the pair is equal rather than strictly ordered.
            if (larger > FontStyles::minimumPointSize)
                EXPECT_GT(larger, smaller) << body << " " << i;
            else
                EXPECT_DOUBLE_EQ(larger, smaller) << body << " " << i;
        }
    }
    base.setPointSizeF(10);
    // At body 10, caption is raised to 9.0 rather than the 7.7 that the failure message names.
    EXPECT_DOUBLE_EQ(FontStyles::font(TextStyle::caption, {}, base).pointSizeF(), 9.0) << "not 7.7";
    EXPECT_DOUBLE_EQ(FontStyles::font(TextStyle::body, {}, base).pointSizeF(), 10.0);
    // largeTitle comes out at twice the body size here: 10 gives 20.
    EXPECT_DOUBLE_EQ(FontStyles::font(TextStyle::largeTitle, {}, base).pointSizeF(), 20.0);

    base.setPointSizeF(20);
    EXPECT_DOUBLE_EQ(FontStyles::font(TextStyle::body, {}, base).pointSizeF(), 20.0);
    // A user's body font below the minimum keeps every style at that size rather than above it.
    base.setPointSizeF(8);
    // A body of 8 is already below the floor, so even caption2, the smallest style, takes 8
    // instead of being lifted.
    EXPECT_DOUBLE_EQ(FontStyles::font(TextStyle::caption2, {}, base).pointSizeF(), 8.0);
}

TEST(FontStyles, WeightsDefaultPerStyleAndCanBeChosen)
{
    const QFont base(QStringLiteral("DejaVu Sans"), 10);
    // Without a chosen weight each style keeps its own default, bold for headline and normal for
    // body; a chosen weight wins either way, even making headline lighter.
    EXPECT_EQ(FontStyles::font(TextStyle::headline, {}, base).weight(), QFont::Bold);
    EXPECT_EQ(FontStyles::font(TextStyle::body, {}, base).weight(), QFont::Normal);
    EXPECT_EQ(FontStyles::font(TextStyle::title2, {FontWeight::semibold}, base).weight(), QFont::DemiBold);
    EXPECT_EQ(FontStyles::font(TextStyle::headline, {FontWeight::regular}, base).weight(), QFont::Normal);
}

TEST(FontStyles, DesignsAndDigits)
{
    const QFont base(QStringLiteral("DejaVu Sans"), 10);
    const QFont rounded = FontStyles::font(TextStyle::title, {FontWeight::bold, FontDesign::rounded}, base);
    EXPECT_TRUE(rounded.families().contains(QStringLiteral("DejaVu Sans"))); // the fallback stays
    EXPECT_EQ(rounded.weight(), QFont::Bold);

    // std::nullopt keeps the style's default weight; 'i' and 'W' differ in width in a proportional
    // face, so equal advances show that a monospaced face was picked.
    const QFont mono = FontStyles::font(TextStyle::body, {std::nullopt, FontDesign::monospaced}, base);
    const QFontMetricsF m(mono);
    EXPECT_DOUBLE_EQ(m.horizontalAdvance(u'i'), m.horizontalAdvance(u'W'));

    // With the third option set to true, each digit from 1 to 9 must advance exactly as far as 0,
    // so changing counters keep their width.
    const QFont counter = FontStyles::sized(40, {FontWeight::semibold, FontDesign::rounded, true});
    EXPECT_DOUBLE_EQ(counter.pointSizeF(), 40.0);
    const QFontMetricsF digits(counter);
    for (char16_t d = u'1'; d <= u'9'; ++d)
        EXPECT_DOUBLE_EQ(digits.horizontalAdvance(QChar(d)), digits.horizontalAdvance(u'0'));
}

TEST(FontStyles, EmojiInTextsRenderInColour)
{
    QImage image(96, 64, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(FontStyles::sized(28, {}));
    painter.setPen(Qt::black);
    painter.drawText(image.rect(), Qt::AlignCenter, QStringLiteral("🔥👀"));
    painter.end();
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Black text on white has no saturation, so only colour-glyph pixels pass: saturation
            // above 100 and value above 80 on Qt's 0–255 scales.
            coloured += c.hsvSaturation() > 100 && c.value() > 80;
        }
    // More than 50 such pixels in the 96 by 64 image means the emoji came from a colour font.
    EXPECT_GT(coloured, 50) << "no colour emoji font (fonts-noto-color-emoji) is in use";
}
