/*
 * Forms the catalogue endpoint URLs on the maker's site host and the default feed list with each
 * feed's entry limit. Each value is built once, on first use, and kept for the life of the
 * process.
 */
#include "bramble/MoreAppsFeedSource.hpp"

#include "bramble/MoreAppsHosts.hpp"

namespace bramble {

namespace {

QUrl makerSiteURL(const char *path)
{
    const QUrl url(QStringLiteral("https://") + MoreAppsHosts::makerSite() + QLatin1String(path), QUrl::StrictMode);
    // An address that fails strict parsing or has no host ends the process at first use instead of
    // producing an empty URL.
    if (!url.isValid() || url.host().isEmpty())
        qFatal("the catalogue address %s on %s does not form a URL", path, qPrintable(MoreAppsHosts::makerSite()));
    return url;
}

} // namespace

const QUrl &MoreAppsFeedSource::currentURL()
{
    static const QUrl url = makerSiteURL("/mac/more-apps-2.json");
    return url;
}

const QUrl &MoreAppsFeedSource::legacyURL()
{
    static const QUrl url = makerSiteURL("/mac/more-apps.json");
    return url;
}

const QUrl &MoreAppsFeedSource::defaultURL()
{
    return currentURL();
}

const std::vector<MoreAppsFeedSource> &MoreAppsFeedSource::defaultFeeds()
{
    // The loader's refresh asks these in this order and stops at the first that answers with a
    // usable feed.
    static const std::vector<MoreAppsFeedSource> feeds{{currentURL(), 200}, {legacyURL(), 60}};
    return feeds;
}

} // namespace bramble
