#pragma once
#include "updates/UpdateItem.hpp"

#include <QByteArray>
#include <QStringList>
#include <QUrl>
#include <optional>
#include <vector>

namespace vorelo::updates {

// The bounds every feed and archive is held to.
namespace feedlimits {
inline constexpr qint64 maxFeedBytes = 1 << 20;
inline constexpr qint64 maxReleaseNotesBytes = 1 << 20;
inline constexpr quint64 maxArchiveBytes = quint64(512) << 20;
inline constexpr qsizetype maxUrlLength = 2048;
inline constexpr qsizetype maxDisplayVersionLength = 64;
} // namespace feedlimits

// A feed read from its JSON text. Releases with a missing, mistyped or unsafe field are left out,
// each with a line in `problems`; the rest are kept in feed order.
struct ReleaseFeed {
    std::vector<UpdateItem> releases;
    QStringList problems;

    // The feed, or the reason the text is not one (too large, not JSON, no "releases" list).
    // Archive and release-notes addresses must be HTTPS on the feed's own host and port.
    static std::optional<ReleaseFeed> parse(const QByteArray &text, const QUrl &feedURL, QString *error = nullptr);
};

// Whether an address may be fetched for a feed at feedURL: HTTPS, the same host and port. Inline:
// the updater's module holds to it as well.
inline bool sameSecureOrigin(const QUrl &url, const QUrl &feedURL)
{
    return url.scheme() == QLatin1String("https") && feedURL.scheme() == QLatin1String("https") && !url.host().isEmpty()
           && url.host().compare(feedURL.host(), Qt::CaseInsensitive) == 0 && url.port(443) == feedURL.port(443)
           && url.userInfo().isEmpty();
}

// What decides which release this program is offered.
struct UpdateCandidacy {
    QString currentVersion;
    QString systemVersion; // the C library's version, compared with a release's minimum
    QString architecture;
    std::optional<QString> skippedVersion;
    bool userInitiated = false;
};

// The newest release newer than the running one that this system can run. Automatic checks offer
// nothing at or below a skipped version; a check the user asks for offers it again.
std::optional<UpdateItem> chooseUpdate(const std::vector<UpdateItem> &releases, const UpdateCandidacy &candidacy);

} // namespace vorelo::updates
