#pragma once
#include "bramble/MoreAppsFeed.hpp"
#include "bramble/MoreAppsHosts.hpp"
#include "bramble/MoreAppsList.hpp"

#include <QString>

namespace bramble::testing {

// A valid entry on the maker's site, the software centre or the shop.
inline MoreAppsEntry makerEntry(const QString &id, std::optional<QString> bundleId = std::nullopt)
{
    return {id, id.left(1).toUpper() + id.mid(1), "Detail of " + id, "leaf", "green",
            "https://" + MoreAppsHosts::makerSite() + "/mac-apps/" + id + "/", std::move(bundleId), std::nullopt};
}

inline MoreAppsEntry storeEntry(const QString &id, std::optional<QString> bundleId = std::nullopt)
{
    MoreAppsEntry e = makerEntry(id, std::move(bundleId));
    e.url = "https://" + MoreAppsHosts::appStore() + "/apps/app.pellumi." + id;
    return e;
}

inline MoreAppsEntry shopEntry(const QString &id)
{
    MoreAppsEntry e = makerEntry(id);
    e.url = "https://pellumi." + MoreAppsHosts::storefront() + "/" + id;
    return e;
}

inline MoreAppsFeed feedOf(int count, const QString &prefix = QStringLiteral("app"))
{
    MoreAppsFeed feed;
    for (int i = 0; i < count; ++i)
        feed.apps.push_back(makerEntry(prefix + QString::number(i)));
    return feed;
}

// A loader that never goes to the network, with its cache in the given folder (give each test one of
// its own: an empty path would read the folder the test runs in).
inline MoreAppsLoader offlineLoader(const QString &cacheDirectory, MoreAppsLoader::Bundled bundled = {})
{
    if (!bundled)
        bundled = [] { return std::optional<QByteArray>(); };
    return {{}, cacheDirectory, std::move(bundled), [] { return QDateTime::currentDateTimeUtc(); }, {}};
}

// Leaves the process-wide memo as a fresh process has it.
struct MemoReset {
    MemoReset() { MoreAppsList::memo().reset(); }
    ~MemoReset() { MoreAppsList::memo().reset(); }
};

} // namespace bramble::testing
