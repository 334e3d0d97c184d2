#pragma once
#include "bramble/localization/ModuleLocalization.hpp"

#include <QString>
#include <initializer_list>
#include <vector>

namespace bramble {

// The package's own resource bundle (the built-in catalogue and its string tables) and language.
const ModuleLocalization &brambleLocalization();

// A text of the package for its English key, in the package's language, "%@" filled in order.
QString brambleText(const char *key, std::initializer_list<QString> args = {});

// The package's texts, English wording as the key.
namespace keys {
inline constexpr const char *title = "More Mac Apps";
inline constexpr const char *menuTitle = "More Mac Apps…";
inline constexpr const char *madeBy = "%@ is made by Pellumi, who also make other small Mac apps.";
inline constexpr const char *seeAll = "See all Mac apps on %@";
inline constexpr const char *opensInAppStore = "Opens %@ in the App Store";
inline constexpr const char *opensOnMakerSite = "Opens %@ on %@";
inline constexpr const char *opensInBrowser = "Opens %@ in your browser";
inline constexpr const char *footerDirect = "App Store apps open in the App Store; the others open on %@.";
inline constexpr const char *footerAppStore = "Each one opens in the App Store.";
} // namespace keys

// Every key above, for the translation check.
const std::vector<const char *> &brambleTextKeys();

} // namespace bramble
