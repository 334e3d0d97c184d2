#include "platform/texts/QuotedInput.hpp"

#include <gtest/gtest.h>

using namespace vorelo;

TEST(QuotedInput, CutsLongInputAndEscapesWhatCouldRewriteTheScreen)
{
    struct Case {
        QString input;
        QString shown;
    };
    const QString forty(40, u'a');
    const Case cases[] = {
        {QStringLiteral("oneHour"), QStringLiteral("oneHour")},
        {QString(), QString()},
        {QStringLiteral("Zeit für eine Pause ☕"), QStringLiteral("Zeit für eine Pause ☕")},
        {forty, forty},
        {QString(1000000, u'x'), QString(40, u'x') + QChar(0x2026)},
        {QStringLiteral("\x1b[31mred\x1b[0m"), QStringLiteral("\\u{1B}[31mred\\u{1B}[0m")},
        {QStringLiteral("a\nb\r\tc\x7f"), QStringLiteral("a\\u{A}b\\u{D}\\u{9}c\\u{7F}")},
        {QStringLiteral("evil\u202Etxt.exe"), QStringLiteral("evil\\u{202E}txt.exe")},
        {QStringLiteral("\u2066\u200F\u2028\u0085"), QStringLiteral("\\u{2066}\\u{200F}\\u{2028}\\u{85}")},
        {QString(QChar(0xD800)) + u'x', QStringLiteral("\\u{D800}x")},
        // A character outside the first plane counts once and is never cut in half.
        {QString(39, u'a') + QStringLiteral("😀😀"), QString(39, u'a') + QStringLiteral("😀") + QChar(0x2026)},
    };
    // Only the first 60 characters of an input go into a failure message, so the million-character
    // case stays readable.
    for (const auto &c : cases)
        EXPECT_EQ(quotedInput(c.input), c.shown) << c.input.left(60).toStdString();
}
