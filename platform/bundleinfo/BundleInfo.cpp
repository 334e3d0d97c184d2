/*
 * Reads string values from an info dictionary as QString, returning an empty string when a key is
 * missing. The display name falls back to the bundle name when the display-name entry is absent or
 * empty.
 */
#include "platform/bundleinfo/BundleInfo.hpp"

namespace vorelo {

QString bundleString(const tamble::InfoDictionary &info, const char *key)
{
    const auto value = tamble::infoString(info, key);
    return value ? QString::fromStdString(*value) : QString();
}

QString bundleDisplayName(const tamble::InfoDictionary &info)
{
    const QString display = bundleString(info, bundlekeys::displayName);
    return display.isEmpty() ? bundleString(info, bundlekeys::name) : display;
}

} // namespace vorelo
