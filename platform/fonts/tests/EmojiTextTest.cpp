#include "platform/fonts/EmojiText.hpp"

#include <QImage>
#include <QPainter>
#include <QTextDocument>
#include <gtest/gtest.h>

using namespace vorelo;

namespace {

struct Case {
    const char *text;
    bool emoji;
    const char *rich; // with SPAN standing for the opening tag of an emoji
};

// Height in pixels of what is drawn on the white image, 0 when nothing is.
int inkHeight(const QImage &image)
{
    int top = image.height(), bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y).value() < 230) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    return bottom < 0 ? 0 : bottom - top + 1;
}

} // namespace

TEST(EmojiText, EmojiRunsGoIntoColourSpansAndTheRestIsEscaped)
{
    const Case cases[] = {
        {"🔥 3-day streak", true, "SPAN🔥</span> 3-day streak"},
        {"Goal reached today 🎉", true, "Goal reached today SPAN🎉</span>"},
        {"👀 1/12", true, "SPAN👀</span> 1/12"},
        {"3 of 8 <b>", false, "3 of 8 &lt;b&gt;"},
        {"© 2024 #1", false, "© 2024 #1"}, // text-style characters stay text
        {"❤️ ok", true, "SPAN❤️</span> ok"}, // text by default, emoji with its selector
        {"👍🏽👩‍💻", true, "SPAN👍🏽</span>SPAN👩‍💻</span>"}, // skin tone and a joined sequence stay whole
        {"🇪🇸🇲🇽", true, "SPAN🇪🇸</span>SPAN🇲🇽</span>"}, // flags are pairs
    };
    const QString span = EmojiText::richText(QStringLiteral("🔥"), 7).section(QStringLiteral("🔥"), 0, 0);
    EXPECT_TRUE(span.contains(QStringLiteral("Noto Color Emoji")));
    EXPECT_TRUE(span.contains(QStringLiteral("font-size: %1pt").arg(EmojiText::minimumPointSize))) << span.toStdString();
    for (const Case &c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(EmojiText::containsEmoji(text), c.emoji) << c.text;
        EXPECT_EQ(EmojiText::richText(text, 7), QString::fromUtf8(c.rich).replace(QStringLiteral("SPAN"), span)) << c.text;
    }
    EXPECT_TRUE(EmojiText::richText(QStringLiteral("🔥"), 20).contains(QStringLiteral("font-size: 20pt")))
        << "larger text keeps its own size";
}

TEST(EmojiText, CaptionSizedEmojiDrawLegibly)
{
    // The caption face of a small desktop font: plain, the eyes shrink to two dots.
    QFont caption(QStringLiteral("DejaVu Sans"));
    caption.setPointSizeF(7);
    const auto render = [&](const QString &html) {
        QImage image(120, 60, QImage::Format_ARGB32);
        image.fill(Qt::white);
        QTextDocument document;
        document.setDefaultFont(caption);
        document.setHtml(html);
        QPainter painter(&image);
        document.drawContents(&painter);
        return image;
    };
    const int plain = inkHeight(render(QStringLiteral("👀")));
    const int rich = inkHeight(render(EmojiText::richText(QStringLiteral("👀"), 7)));
    EXPECT_GE(rich, 12) << "the emoji face at a legible size";
    EXPECT_GT(rich, plain * 3 / 2);
}
