#include "bramble/MoreAppsHosts.hpp"

#include "bramble/UriComponents.hpp"

#include <QList>

namespace bramble {

namespace {

// Dot-separated labels of letters, digits and inner hyphens, as a name the web can reach is written.
// A URI's host may hold more ("a;b", "%41"), which no browser opens as a shop's page.
bool isDomainName(const QString &host)
{
    for (const QStringView label : QStringView(host).split(u'.')) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith(u'-') || label.endsWith(u'-'))
            return false;
        for (const QChar c : label)
            if (!((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'-'))
                return false;
    }
    return true;
}

} // namespace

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
    return host == shop || (host.endsWith(u'.' + shop) && host.size() > shop.size() + 1 && isDomainName(host));
}

} // namespace bramble
