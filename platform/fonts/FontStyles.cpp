#include "platform/fonts/FontStyles.hpp"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <algorithm>

namespace vorelo {

namespace {

// Sizes relative to the body style (13 points on the desktop these styles come from).
qreal scale(TextStyle style)
{
    switch (style) {
    case TextStyle::largeTitle:
        return 26.0 / 13;
    case TextStyle::title:
        return 22.0 / 13;
    case TextStyle::title2:
        return 17.0 / 13;
    case TextStyle::title3:
        return 15.0 / 13;
    case TextStyle::headline:
    case TextStyle::body:
        return 1.0;
    case TextStyle::callout:
        return 12.0 / 13;
    case TextStyle::subheadline:
        return 11.0 / 13;
    case TextStyle::footnote:
    case TextStyle::caption:
        return 10.0 / 13;
    case TextStyle::caption2:
        break;
    }
    return 9.5 / 13;
}

FontWeight defaultWeight(TextStyle style)
{
    return style == TextStyle::headline ? FontWeight::bold : FontWeight::regular;
}

QFont applied(QFont font, qreal pointSize, FontWeight weight, const FontStyles::Options &options)
{
    switch (options.design) {
    case FontDesign::standard:
        break;
    case FontDesign::rounded: {
        // Rounded faces where the desktop has one; the plain face otherwise.
        QStringList families{QStringLiteral("Nunito"), QStringLiteral("Varela Round"),
                             QStringLiteral("M PLUS Rounded 1c"), QStringLiteral("Comfortaa")};
        families << font.families();
        font.setFamilies(families);
        break;
    }
    case FontDesign::monospaced:
        font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
        break;
    }
    font.setPointSizeF(pointSize);
    font.setWeight(FontStyles::qtWeight(weight));
    if (options.monospacedDigits && !FontStyles::digitsAlign(font)) {
        // Qt 6.4 cannot ask a face for tabular figures: take a face whose digits align anyway.
        QFont tabular = font;
        tabular.setFamilies(QStringList{QStringLiteral("DejaVu Sans")} << font.families());
        if (FontStyles::digitsAlign(tabular))
            font = tabular;
    }
    return font;
}

QFont applicationFont()
{
    return qobject_cast<QGuiApplication *>(QCoreApplication::instance()) ? QGuiApplication::font() : QFont();
}

} // namespace

bool FontStyles::digitsAlign(const QFont &font)
{
    const QFontMetricsF metrics(font);
    const qreal width = metrics.horizontalAdvance(u'0');
    for (char16_t d = u'1'; d <= u'9'; ++d)
        if (!qFuzzyCompare(metrics.horizontalAdvance(QChar(d)), width))
            return false;
    return true;
}

qreal FontStyles::pointSize(TextStyle style, const QFont &base)
{
    const qreal body = base.pointSizeF() > 0 ? base.pointSizeF() : 10.0;
    // Scaled down from a desktop font of 9 or 10 points, captions would come out near 7 points,
    // too small to read on a Linux screen; they stop at the readable minimum (or the body size,
    // for a user who chose a smaller font than that).
    return std::max(body * scale(style), std::min(body, minimumPointSize));
}

QFont::Weight FontStyles::qtWeight(FontWeight weight)
{
    switch (weight) {
    case FontWeight::ultraLight:
        return QFont::Thin;
    case FontWeight::thin:
        return QFont::ExtraLight;
    case FontWeight::light:
        return QFont::Light;
    case FontWeight::regular:
        return QFont::Normal;
    case FontWeight::medium:
        return QFont::Medium;
    case FontWeight::semibold:
        return QFont::DemiBold;
    case FontWeight::bold:
        return QFont::Bold;
    case FontWeight::heavy:
        return QFont::ExtraBold;
    case FontWeight::black:
        break;
    }
    return QFont::Black;
}

QFont FontStyles::font(TextStyle style, const Options &options, const QFont &base)
{
    return applied(base, pointSize(style, base), options.weight.value_or(defaultWeight(style)), options);
}

QFont FontStyles::font(TextStyle style, const Options &options)
{
    return font(style, options, applicationFont());
}

QFont FontStyles::sized(qreal pointSize, const Options &options)
{
    return applied(applicationFont(), pointSize, options.weight.value_or(FontWeight::regular), options);
}

} // namespace vorelo
