#include "bramble/MoreAppsHosts.hpp"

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

} // namespace bramble
