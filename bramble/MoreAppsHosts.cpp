#include "bramble/MoreAppsHosts.hpp"

#include "bramble/UriComponents.hpp"

namespace bramble {

QString MoreAppsHosts::makerSite()
{
    return QStringLiteral(BRAMBLE_MAKER_SITE_HOST).toLower();
}

QString MoreAppsHosts::appStore()
{
    return QStringLiteral(BRAMBLE_APP_STORE_HOST).toLower();
}

QString MoreAppsHosts::storefront()
{
    return QStringLiteral(BRAMBLE_STOREFRONT_DOMAIN).toLower();
}

std::optional<QString> MoreAppsHosts::hostOf(const QString &url)
{
    // The host as written: a parser that maps international names would read a look-alike as ours.
    const auto uri = UriComponents::parse(url);
    if (!uri || uri->host.isEmpty())
        return std::nullopt;
    return uri->host.toLower();
}

bool MoreAppsHosts::isMakerSite(const QString &host)
{
    const QString site = makerSite();
    return host == site || host == QStringLiteral("www.") + site;
}

bool MoreAppsHosts::isStorefront(const QString &host)
{
    const QString shop = storefront();
    return host == shop || (host.endsWith(u'.' + shop) && host.size() > shop.size() + 1);
}

} // namespace bramble
