/*
 * Builds the package's localization once, on first use, and shares it; brambleText looks texts up
 * through it, and brambleTextKeys lists the keys declared in the header for the translation check.
 */
#include "bramble/BrambleResources.hpp"

namespace bramble {

const ModuleLocalization &brambleLocalization()
{
    static const ModuleLocalization module(QStringLiteral(BRAMBLE_BUNDLE_NAME));
    return module;
}

QString brambleText(const char *key, std::initializer_list<QString> args)
{
    return brambleLocalization().string(key, args);
}

const std::vector<const char *> &brambleTextKeys()
{
    // This list is kept by hand: a key added to keys but not here is skipped by the translation
    // check.
    static const std::vector<const char *> all{keys::title,          keys::menuTitle,       keys::madeBy,
                                               keys::seeAll,         keys::opensInAppStore, keys::opensOnMakerSite,
                                               keys::opensInBrowser, keys::footerDirect,    keys::footerAppStore};
    return all;
}

} // namespace bramble
