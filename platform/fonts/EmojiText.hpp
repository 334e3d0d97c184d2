#pragma once
#include <QString>
#include <QStringList>

namespace vorelo {

// Emoji inside short texts ("🔥 3-day streak"). Drawn in a small caption face they come out as
// specks, or in a monochrome fallback face; a label shows them through rich text instead, each
// emoji in the colour emoji face at a size that stays legible.
class EmojiText {
public:
    EmojiText() = delete;

    // The colour emoji faces, the first one installed wins.
    static const QStringList &colourFamilies();
    // Emoji are never drawn smaller than this.
    static constexpr qreal minimumPointSize = 12.0;

    static bool containsEmoji(const QString &text);
    // The text as rich text: everything escaped, every emoji (with its modifiers and joined
    // sequences) in a span of the colour faces at max(textPointSize, minimumPointSize).
    static QString richText(const QString &text, qreal textPointSize);
};

} // namespace vorelo
