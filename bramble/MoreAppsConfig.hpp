#pragma once
#include <QString>
#include <optional>

namespace bramble {

// How the host program describes itself to the catalogue.
struct MoreAppsConfig {
    // The host's own id in the catalogue; that entry is never listed.
    QString thisApp;
    // The campaign tag on maker-site links.
    QString utmSource;
    // Distributed outside the software centre: every entry, the see-all row and both link kinds in
    // the footer. Otherwise only software-centre entries.
    bool isDirect = true;
    // An entry with this bundle identifier is never listed.
    std::optional<QString> bundleID;
    bool allowsNetwork = true;

    // Without a tag, the host's own id is the tag.
    MoreAppsConfig(QString app, const std::optional<QString> &tag, bool direct, const std::optional<QString> &bundle,
                   bool network);
};

} // namespace bramble
