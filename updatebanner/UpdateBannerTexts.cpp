#include "updatebanner/UpdateBannerTexts.hpp"

#include "bramble/localization/ModuleLocalization.hpp"

namespace vorelo {

namespace {

const bramble::ModuleLocalization &module()
{
    static const bramble::ModuleLocalization localization(QStringLiteral("UpdateBanner_UpdateBanner.bundle"));
    return localization;
}

// The bar keeps its language's table for the life of the process.
const bramble::ResourceBundle &table()
{
    static const bramble::ResourceBundle bundle = module().localizationBundle(module().resolvedLanguage());
    return bundle;
}

} // namespace

QString bannerText(const char *key, std::initializer_list<QString> args)
{
    return bramble::ModuleLocalization::string(table(), key, args);
}

} // namespace vorelo
