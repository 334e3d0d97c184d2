#pragma once
#include <QFont>
#include <optional>

namespace vorelo {

// The text styles views name, from the largest to the smallest.
enum class TextStyle { largeTitle, title, title2, title3, headline, body, callout, subheadline, footnote, caption, caption2 };
enum class FontWeight { ultraLight, thin, light, regular, medium, semibold, bold, heavy, black };
enum class FontDesign { standard, rounded, monospaced };

// One place that turns a named text style into a Qt font. Sizes scale with the desktop's own font,
// which stands for the body style, so a user's larger font grows every style alike.
class FontStyles {
public:
    FontStyles() = delete;

    // No style is drawn smaller than this, unless the body font itself is smaller.
    static constexpr qreal minimumPointSize = 9.0;

    struct Options {
        std::optional<FontWeight> weight; // none: the style's own weight
        FontDesign design = FontDesign::standard;
        bool monospacedDigits = false; // digits of equal width, for counters that tick
    };

    // Against the application's font.
    static QFont font(TextStyle style, const Options &options);
    static QFont font(TextStyle style) { return font(style, Options{}); }
    static QFont font(TextStyle style, const Options &options, const QFont &base);
    // A font of an explicit point size, such as a large countdown.
    static QFont sized(qreal pointSize, const Options &options);

    static qreal pointSize(TextStyle style, const QFont &base);
    // Whether the font's ten digits are of one width.
    static bool digitsAlign(const QFont &font);
    static QFont::Weight qtWeight(FontWeight weight);
};

} // namespace vorelo
