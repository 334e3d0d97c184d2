/*
 * Converts MoreAppsSource to and from its raw string; moreAppsSource tries each of the four values
 * through rawValue, so the two directions cannot disagree.
 */
#include "bramble/MoreAppsSource.hpp"

namespace bramble {

QString rawValue(MoreAppsSource source)
{
    switch (source) {
    case MoreAppsSource::network: return QStringLiteral("network");
    case MoreAppsSource::cache: return QStringLiteral("cache");
    case MoreAppsSource::bundled: return QStringLiteral("bundled");
    case MoreAppsSource::none: break;
    }
    // Reached by none and by any value outside the enumerators.
    return QStringLiteral("none");
}

std::optional<MoreAppsSource> moreAppsSource(const QString &raw)
{
    for (const auto source : {MoreAppsSource::network, MoreAppsSource::cache, MoreAppsSource::bundled, MoreAppsSource::none})
        if (rawValue(source) == raw)
            return source;
    return std::nullopt;
}

} // namespace bramble
