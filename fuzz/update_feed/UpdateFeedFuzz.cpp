// The release feed as any server (or whoever stands in its place) can send it: it must parse or
// refuse without crashing, and whatever it accepts must hold to the updater's rules.
#include "updates/ReleaseFeed.hpp"
#include "updates/Version.hpp"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace vorelo::updates;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static const QUrl feedURL(QStringLiteral("https://vorelo.app/linux/releases.json"));
    const QByteArray text = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const auto feed = ReleaseFeed::parse(text, feedURL);
    if (!feed)
        return 0;
    for (const UpdateItem &item : feed->releases) {
        // A version names a folder of the install tree; addresses we fetch stay on the feed's host.
        if (!isValidVersion(item.versionString) || item.versionString.contains(u'/') || item.versionString.startsWith(u'.'))
            std::abort();
        if (!item.isInformationOnly && (!sameSecureOrigin(item.archiveURL, feedURL) || item.archiveLength == 0
                                        || item.archiveLength > feedlimits::maxArchiveBytes))
            std::abort();
        if (item.releaseNotesURL && !sameSecureOrigin(*item.releaseNotesURL, feedURL))
            std::abort();
        if (compareVersions(item.versionString, item.versionString) != 0)
            std::abort();
    }
    UpdateCandidacy candidacy{QStringLiteral("1.0.0"), QStringLiteral("2.36"), QStringLiteral("x86_64"), QStringLiteral("1.5"), false};
    if (const auto chosen = chooseUpdate(feed->releases, candidacy)) {
        if (compareVersions(chosen->versionString, QStringLiteral("1.5")) <= 0)
            std::abort(); // never a downgrade, never a skipped release
    }
    return 0;
}
