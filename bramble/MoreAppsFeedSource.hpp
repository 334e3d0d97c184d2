#pragma once
#include <QUrl>
#include <QtGlobal>
#include <vector>

namespace bramble {

// One catalogue endpoint and the most entries it may list.
struct MoreAppsFeedSource {
    QUrl url;
    qint64 maxApps = 0;

    bool operator==(const MoreAppsFeedSource &) const = default;

    static const QUrl &currentURL();
    // The older endpoint, asked only when the current one fails.
    static const QUrl &legacyURL();
    static const QUrl &defaultURL();
    // The current endpoint (200 entries), then the legacy one (60).
    static const std::vector<MoreAppsFeedSource> &defaultFeeds();
};

} // namespace bramble
