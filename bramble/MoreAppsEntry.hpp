#pragma once
#include <QString>
#include <QUrl>
#include <map>
#include <optional>

namespace bramble {

// One application in the maker's catalogue, identified by its id.
struct MoreAppsEntry {
    // A per-language override of the name and the detail.
    struct Localized {
        std::optional<QString> name;
        std::optional<QString> detail;
        bool operator==(const Localized &) const = default;
    };

    QString id;
    QString name;
    QString detail;
    // The symbol of the row icon.
    QString symbol;
    // One of the validator's tint names.
    QString tint;
    QString url;
    std::optional<QString> bundleId;
    // Keyed by a two-letter language code.
    std::optional<std::map<QString, Localized>> localized;

    bool operator==(const MoreAppsEntry &) const = default;

    // The link goes to the software centre's web host.
    bool isAppStore() const;
    // The link goes to the maker's site (with or without "www.").
    bool isMakerSite() const;

    // The language's name or detail when the entry has it, else the base text.
    QString localizedName(const QString &language) const;
    QString localizedDetail(const QString &language) const;

    // The address a row opens: maker-site links carry the campaign tag when it is a valid one;
    // absent when the url does not parse.
    std::optional<QUrl> linkURL(const QString &utmSource) const;

    // A campaign tag: 1 to 60 of "a"-"z", "0"-"9" and "-", not beginning with "-".
    static bool isValidCampaignTag(const QString &tag);
};

} // namespace bramble
