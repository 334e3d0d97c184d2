#pragma once
#include <QString>

namespace bramble {

// The three hosts the catalogue's links may go to, set when the package is built.
struct MoreAppsHosts {
    // The maker's site: the feeds, the see-all page and most entry links.
    static QString makerSite();
    // The software centre's web host: App Store entries.
    static QString appStore();
    // The maker's shop; its subdomains count too.
    static QString storefront();
};

} // namespace bramble
