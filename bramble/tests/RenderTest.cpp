// Renders the catalogue window in light and dark appearance to PNG files under the build folder for
// a visual review.
#include "bramble/MoreAppsList.hpp"
#include "bramble/MoreAppsListView.hpp"
#include "bramble/tests/CatalogueFixture.hpp"
#include "tests/support/Palettes.hpp"
#include "tests/support/Renders.hpp"

#include <QApplication>
#include <QDir>
#include <QPalette>
#include <QPixmap>
#include <QTemporaryDir>
#include <cstdlib>
#include <gtest/gtest.h>

namespace bramble::testing {
namespace {

TEST(RenderCatalogue, LightAndDark)
{
    MemoReset reset;
    // Two passes, light then dark, each under its own palette and saved under its own name.
    for (const auto &[name, colours] : {std::pair{QStringLiteral("more-apps-light"), vorelo::testing::lightPalette()},
                                        std::pair{QStringLiteral("more-apps-dark"), vorelo::testing::darkPalette()}}) {
        vorelo::testing::ScopedPalette palette(colours);
        // A new empty cache folder for each pass, so nothing cached in the light render reaches
        // the dark one.
        QTemporaryDir cache;
        MoreAppsListView view(new MoreAppsList({QStringLiteral("vorelo"), std::nullopt, true, std::nullopt, false},
                                               offlineLoader(cache.path(), &MoreAppsLoader::bundledFeedData), false));
        view.setSchemeLookup({});
        view.resize(440, 400);
        view.show();
        // Lets the shown view lay itself out and paint before the render is saved.
        QApplication::processEvents();
        // Only checks that saveRender reports success; the images themselves are for looking at.
        EXPECT_TRUE(vorelo::testing::saveRender(view, name));
    }
}

} // namespace
} // namespace bramble::testing
