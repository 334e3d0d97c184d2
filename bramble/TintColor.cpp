/*
 * Maps a catalogue tint name to a fixed colour by a linear search of a static table. The default
 * blue is returned for "blue" and for any name that has no exact match.
 */
#include "bramble/TintColor.hpp"

#include <utility>

namespace bramble {

QColor tintColor(const QString &name)
{
    // Mid-tone colours that carry a white symbol in light and dark appearance alike.
    static const std::pair<const char *, QColor> colours[] = {
        {"red", QColor(0xE5, 0x48, 0x3F)},    {"orange", QColor(0xF0, 0x8A, 0x24)}, {"yellow", QColor(0xE8, 0xB9, 0x1C)},
        {"green", QColor(0x3C, 0xB3, 0x5A)},  {"mint", QColor(0x2F, 0xC2, 0xB0)},   {"teal", QColor(0x2A, 0x9D, 0xA8)},
        {"cyan", QColor(0x38, 0xAE, 0xDC)},   {"indigo", QColor(0x5B, 0x5B, 0xD6)}, {"purple", QColor(0x9B, 0x59, 0xD0)},
        {"pink", QColor(0xE8, 0x4A, 0x7A)},   {"brown", QColor(0x9C, 0x7A, 0x56)},  {"gray", QColor(0x8A, 0x8A, 0x90)},
    };
    for (const auto &[tint, colour] : colours)
        if (name == QLatin1String(tint))
            return colour;
    // The table has no "blue" entry; it and every unknown or differently cased name, such as
    // "Red", end here.
    return QColor(0x2F, 0x7C, 0xF6);
}

} // namespace bramble
