// Release notes as a feed may carry them, HTML or plain: the bar's cleanup must turn any of them
// into plain lines without crashing or stalling, and entity decoding never lengthens a text.
#include "updatebanner/UpdateBannerLogic.hpp"

#include <QStringList>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using vorelo::UpdateBannerLogic;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the format the feed declared: html, plain, or none (taken as HTML).
    const std::optional<QString> formats[] = {QStringLiteral("html"), QStringLiteral("plain-text"), std::nullopt};
    const auto &format = formats[data[0] % 3];
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    const QString decoded = UpdateBannerLogic::decodeEntities(text);
    if (decoded.size() > text.size())
        std::abort();
    const QString notes = UpdateBannerLogic::cleanReleaseNotes(text, format);
    if (format != formats[1]) {
        for (const QString &line : notes.split(u'\n'))
            if (!notes.isEmpty() && (line.isEmpty() || line.front() == u' ' || line.back() == u' '))
                std::abort(); // blank or untrimmed lines are dropped
    }
    return 0;
}
