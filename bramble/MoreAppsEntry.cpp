/*
 * Derives an entry's link kind, its texts for a language and the address its row opens, using
 * MoreAppsHosts for the host checks and MoreAppsValidator for the tag's characters.
 */
#include "bramble/MoreAppsEntry.hpp"

#include "bramble/MoreAppsHosts.hpp"
#include "bramble/MoreAppsValidator.hpp"

#include <QUrlQuery>

namespace bramble {

bool MoreAppsEntry::isAppStore() const
{
    return MoreAppsHosts::hostOf(url) == MoreAppsHosts::appStore();
}

bool MoreAppsEntry::isMakerSite() const
{
    const auto host = MoreAppsHosts::hostOf(url);
    return host && MoreAppsHosts::isMakerSite(*host);
}

QString MoreAppsEntry::localizedName(const QString &language) const
{
    // A language that is missing, or whose field is empty, falls back to the base text.
    if (localized) {
        const auto it = localized->find(language);
        if (it != localized->end() && it->second.name)
            return *it->second.name;
    }
    return name;
}

QString MoreAppsEntry::localizedDetail(const QString &language) const
{
    if (localized) {
        const auto it = localized->find(language);
        if (it != localized->end() && it->second.detail)
            return *it->second.detail;
    }
    return detail;
}

std::optional<QUrl> MoreAppsEntry::linkURL(const QString &utmSource) const
{
    QUrl link(url, QUrl::StrictMode);
    if (!link.isValid())
        return std::nullopt;
    // setQuery replaces the whole query, so a maker-site url loses any query it had; with an
    // invalid tag the url keeps its query and is used as written.
    if (isMakerSite() && isValidCampaignTag(utmSource))
        link.setQuery(QStringLiteral("utm_source=") + utmSource + QStringLiteral("&utm_medium=mac-app&utm_campaign=more-apps"),
                      QUrl::StrictMode);
    if (!link.isValid())
        return std::nullopt;
    return link;
}

bool MoreAppsEntry::isValidCampaignTag(const QString &tag)
{
    // For example, "my-app" passes, while "-app", an empty tag and a 61-character tag fail.
    return !tag.isEmpty() && !tag.startsWith(u'-') && tag.size() <= 60
        && !MoreAppsValidator::hasCharacterOutsideSlugSet(tag, U'-');
}

} // namespace bramble
