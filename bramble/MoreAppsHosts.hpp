#pragma once
#include <QString>
#include <optional>

namespace bramble {

// The three hosts the catalogue's links may go to, set when the package is built.
struct MoreAppsHosts {
    // The maker's site: the feeds, the see-all page and most entry links.
    static QString makerSite();
    // The software centre's web host: App Store entries.
    static QString appStore();
    // The maker's shop; its subdomains count too.
    static QString storefront();

    // The lower-cased host of a link as written; absent when the text is no URI or names no host.
    static std::optional<QString> hostOf(const QString &url);
    // The maker's site or "www." before it.
    static bool isMakerSite(const QString &host);
    // The shop's domain or a name under it.
    static bool isStorefront(const QString &host);
};

} // namespace bramble
