#include "platform/bundleinfo/BundleInfo.hpp"

namespace vorelo {

QString bundleString(const tamble::InfoDictionary &info, const char *key)
{
    const auto value = tamble::infoString(info, key);
    return value ? QString::fromStdString(*value) : QString();
}

} // namespace vorelo
