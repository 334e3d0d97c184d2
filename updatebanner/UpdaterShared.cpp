#include "platform/bundleinfo/BundleInfo.hpp"
#include "updatebanner/UpdateBanner.hpp"
#include "updatebanner/Updater.hpp"

namespace vorelo {

Updater &Updater::shared()
{
    // Never destroyed: the framework's updater runs for the whole process.
    static Updater *instance = new Updater(
        Services{&mainBundleInfo(), &UpdateBanner::shared(), UpdateBannerController::Framework::standard(), {}, 15'000});
    return *instance;
}

} // namespace vorelo
