/*
 * Checks that a catalogue whose resolved language is Spanish shows localized texts. One entry
 * carries a Spanish name and detail under localized and the other has none. The test reads back
 * both rows' titles and accessible texts, the see-all row's title and the footer. The feed is
 * applied straight to the list, with an offline loader on an empty temporary cache.
 */
#include "bramble/BrambleResources.hpp"
#include "bramble/MoreAppsList.hpp"
#include "bramble/MoreAppsListView.hpp"
#include "bramble/MoreAppsRow.hpp"
#include "bramble/tests/CatalogueFixture.hpp"

#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace bramble::testing {
namespace {

TEST(SpanishCatalogue, RowsLabelsAndFooterInSpanish)
{
    // Stops at once unless the localisation resolves to es, since every expected string below is
    // Spanish.
    ASSERT_EQ(brambleLocalization().resolvedLanguage(), QStringLiteral("es"));
    MemoReset reset;
    MoreAppsFeed feed;
    feed.apps = {makerEntry(QStringLiteral("fernlog")), storeEntry(QStringLiteral("sipwick"))};
    feed.apps[0].localized = std::map<QString, MoreAppsEntry::Localized>{
        {QStringLiteral("es"), {QStringLiteral("Helecho"), QStringLiteral("Un registro del día")}}};
    QTemporaryDir cache;
    MoreAppsListView view(new MoreAppsList({QStringLiteral("vorelo"), std::nullopt, true, std::nullopt, false},
                                           offlineLoader(cache.path()), false));
    view.list().apply(feed, MoreAppsSource::bundled);

    auto *row = view.findChild<CatalogueRow *>(QStringLiteral("row-fernlog"));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->title(), QStringLiteral("Helecho"));
    EXPECT_EQ(row->detail(), QStringLiteral("Un registro del día"));
    // The Spanish name goes into a Spanish sentence with the maker site, and the accessible
    // description repeats the Spanish detail.
    EXPECT_EQ(row->accessibleName(), QStringLiteral("Abre Helecho en ") + MoreAppsHosts::makerSite());
    EXPECT_EQ(row->accessibleDescription(), QStringLiteral("Un registro del día"));
    // Without a Spanish name the base texts stay.
    auto *store = view.findChild<CatalogueRow *>(QStringLiteral("row-sipwick"));
    // sipwick has no localized texts, so its base name goes into the Spanish sentence.
    EXPECT_EQ(store->accessibleName(), QStringLiteral("Abre Sipwick en tu centro de software"));
    EXPECT_EQ(view.findChild<SeeAllMacAppsRow *>()->title(), QStringLiteral("Ver todas las apps en ") + MoreAppsHosts::makerSite());
    EXPECT_EQ(view.footerText(), QStringLiteral("Las apps del centro de software se abren allí; las demás, en ") + MoreAppsHosts::makerSite() + ".");
}

} // namespace
} // namespace bramble::testing
