#pragma once
#include <QString>
#include <optional>

namespace bramble {

// Where the listed entries came from.
enum class MoreAppsSource { network, cache, bundled, none };

QString rawValue(MoreAppsSource source);
// The four raw values; anything else is absent.
std::optional<MoreAppsSource> moreAppsSource(const QString &rawValue);

} // namespace bramble
