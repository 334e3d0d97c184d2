/*
 * Finds emoji in text using ICU's Unicode properties and wraps each one in a styled span. Text is
 * first widened to code points, so a character outside the basic plane counts as one. emojiEnd
 * measures one emoji sequence from a given start, and both containsEmoji and richText scan the
 * text with it.
 */
#include "platform/fonts/EmojiText.hpp"

#include <QStringView>
#include <algorithm>
#include <unicode/uchar.h>

namespace vorelo {

namespace {

constexpr char32_t variationSelector16 = 0xFE0F;
constexpr char32_t zeroWidthJoiner = 0x200D;
constexpr char32_t combiningKeycap = 0x20E3;

bool has(char32_t c, UProperty property)
{
    return u_hasBinaryProperty(UChar32(c), property);
}

// Parts that continue an emoji already begun: presentation selector, skin tones, keycaps, tags.
bool continuesEmoji(char32_t c)
{
    return c == variationSelector16 || c == combiningKeycap || has(c, UCHAR_EMOJI_MODIFIER) ||
           (c >= 0xE0020 && c <= 0xE007F);
}

std::u32string codePoints(const QString &text)
{
    std::u32string out;
    for (const char32_t c : QStringView(text).toUcs4())
        out.push_back(c);
    return out;
}

// Where the emoji that starts at i ends, or i when none starts there. A character that is
// text by default ("©", digits) counts only when a presentation selector follows it.
size_t emojiEnd(const std::u32string &s, size_t i)
{
    const bool starts = has(s[i], UCHAR_EMOJI_PRESENTATION) ||
                        (i + 1 < s.size() && s[i + 1] == variationSelector16 && has(s[i], UCHAR_EMOJI));
    if (!starts)
        return i;
    size_t end = i + 1;
    for (;;) {
        // Continuation parts are taken in after the base character and again after each joined
        // part.
        while (end < s.size() && continuesEmoji(s[end]))
            ++end;
        // A joiner extends the sequence only when a pictographic character follows it; otherwise
        // the sequence ends before the joiner.
        if (end + 1 < s.size() && s[end] == zeroWidthJoiner && has(s[end + 1], UCHAR_EXTENDED_PICTOGRAPHIC)) {
            end += 2;
            continue;
        }
        // A flag is a pair of regional indicators.
        if (end < s.size() && has(s[end - 1], UCHAR_REGIONAL_INDICATOR) && has(s[end], UCHAR_REGIONAL_INDICATOR) &&
            end - 1 == i) {
            // The end - 1 == i test pairs only the first two indicators: for four in a row, the
            // first call stops at 2 and the next starts there, giving two flags.
            ++end;
            continue;
        }
        return end;
    }
}

QString fromCodePoints(const std::u32string &s, size_t from, size_t to)
{
    return QString::fromUcs4(s.data() + from, qsizetype(to - from));
}

} // namespace

const QStringList &EmojiText::colourFamilies()
{
    static const QStringList families{QStringLiteral("Noto Color Emoji"), QStringLiteral("Twemoji"),
                                      QStringLiteral("JoyPixels")};
    return families;
}

bool EmojiText::containsEmoji(const QString &text)
{
    const std::u32string s = codePoints(text);
    for (size_t i = 0; i < s.size(); ++i)
        if (emojiEnd(s, i) > i)
            return true;
    return false;
}

QString EmojiText::richText(const QString &text, qreal textPointSize)
{
    const std::u32string s = codePoints(text);
    QStringList quoted;
    for (const QString &family : colourFamilies())
        quoted << u'\'' + family + u'\'';
    const QString open = QStringLiteral("<span style=\"font-family: %1; font-size: %2pt;\">")
                             .arg(quoted.join(QStringLiteral(", ")))
                             .arg(std::max(textPointSize, minimumPointSize));
    QString out;
    size_t plainFrom = 0;
    for (size_t i = 0; i < s.size();) {
        const size_t end = emojiEnd(s, i);
        // Characters that start no emoji stay in the pending plain run.
        if (end == i) {
            ++i;
            continue;
        }
        // Only the plain runs are HTML-escaped; each emoji run goes straight into its span.
        out += fromCodePoints(s, plainFrom, i).toHtmlEscaped();
        out += open + fromCodePoints(s, i, end) + QStringLiteral("</span>");
        plainFrom = i = end;
    }
    // The text after the last emoji, or the whole text when there is none, is appended escaped.
    out += fromCodePoints(s, plainFrom, s.size()).toHtmlEscaped();
    return out;
}

} // namespace vorelo
