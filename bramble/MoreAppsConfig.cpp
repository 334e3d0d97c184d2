/*
 * utmSource reads thisApp after it has been moved in; this works because members initialise in
 * declaration order and thisApp comes first.
 */
#include "bramble/MoreAppsConfig.hpp"

namespace bramble {

MoreAppsConfig::MoreAppsConfig(QString app, const std::optional<QString> &tag, bool direct,
                               const std::optional<QString> &bundle, bool network)
    : thisApp(std::move(app)), utmSource(tag ? *tag : thisApp), isDirect(direct), bundleID(bundle),
      allowsNetwork(network)
{
}

} // namespace bramble
