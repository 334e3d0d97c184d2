/*
 * Tests the "More Apps" list view, its accessibility, the resources bundled with it and the single
 * window that hosts it. Each list test builds a View, which owns a MoreAppsListView over a
 * MoreAppsList fed through an offline loader in a temporary cache. The View records each URL the
 * view asks to open instead of opening it, and keeps each "appstream" lookup callback so the test
 * decides when and how the desktop answers. Tests then click rows and compare opened URLs,
 * accessible texts, footer text and fallbacks. The window test saves a fresh check time in a
 * temporary home so that showing the window fetches nothing.
 */
#include "bramble/BrambleResources.hpp"
#include "bramble/MoreAppsList.hpp"
#include "bramble/MoreAppsListView.hpp"
#include "bramble/MoreAppsRow.hpp"
#include "bramble/MoreAppsValidator.hpp"
#include "bramble/TintColor.hpp"
#include "bramble/tests/CatalogueFixture.hpp"
#include "bramble/window/MoreAppsView.hpp"
#include "platform/symbols/Symbols.hpp"
#include "tests/support/TempHome.hpp"
#include "tests/support/WaitFor.hpp"

#include <QAccessible>
#include <QLabel>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace bramble::testing {
namespace {

// Member order matters: memoReset and cache are constructed before view, whose constructor uses
// cache.path(), and they are destroyed after it.
struct View {
    MemoReset memoReset;
    QTemporaryDir cache;
    // Every URL the view handed to its open callback, in click order; the tests index into it.
    QList<QUrl> opened;
    // The questions about "appstream:" links, each waiting for the test's answer.
    std::vector<vorelo::SchemeHandlerAnswer> lookups;
    MoreAppsListView view;

    // Passes false where MoreAppsView::config passes MoreAppsNetwork::isAllowed(); direct = false
    // drops the see-all row and changes the footer, as FooterAndSeeAllFollowTheDistribution shows.
    View(const MoreAppsFeed &feed, bool direct = true, QString tag = QStringLiteral("vorelo"))
        : view(new MoreAppsList({QStringLiteral("vorelo"), tag, direct, std::nullopt, false}, offlineLoader(cache.path()), false))
    {
        view.setOpenURL([this](const QUrl &url) { opened << url; });
        // Asserts that only the "appstream" scheme is ever asked about, and stores the answer so a
        // test can later call lookups[i](true or false) in whatever order it needs.
        view.setSchemeLookup([this](const QString &scheme, QObject *, vorelo::SchemeHandlerAnswer answer) {
            EXPECT_EQ(scheme, QStringLiteral("appstream"));
            lookups.push_back(std::move(answer));
        });
        // Rows exist before any show, so tests can click them without an event loop.
        view.list().apply(feed, MoreAppsSource::bundled);
        // The window's own fixed size, 440 by 400.
        view.resize(440, 400);
    }

    // Includes the see-all row, which the tests expect last.
    QList<CatalogueRow *> rows() const { return view.findChildren<CatalogueRow *>(); }
    // Entry rows are named "row-" plus the entry id; this returns null for a left-out entry.
    CatalogueRow *row(const QString &id) const { return view.findChild<CatalogueRow *>("row-" + id); }
    // Dereferences without a check, so every view built here must have its footer label.
    QString footer() const { return view.findChild<QLabel *>(QStringLiteral("footer"))->text(); }
};

// One entry of each kind: maker site, software centre and shop. AnEntryWithoutALinkIsLeftOut
// relies on fernlog being apps[0].
MoreAppsFeed threeKinds()
{
    MoreAppsFeed feed;
    feed.apps = {makerEntry(QStringLiteral("fernlog")), storeEntry(QStringLiteral("sipwick"), QStringLiteral("app.pellumi.Sipwick")),
                 shopEntry(QStringLiteral("quillory"))};
    return feed;
}

TEST(MoreAppsListView, RowsLabelsAndLinksByKind)
{
    View v(threeKinds());
    const auto rows = v.rows();
    // Three entries plus the see-all row make 4.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows.back()->objectName(), QStringLiteral("seeAll"));

    CatalogueRow *maker = v.row(QStringLiteral("fernlog"));
    ASSERT_TRUE(maker);
    EXPECT_EQ(maker->title(), QStringLiteral("Fernlog"));
    EXPECT_EQ(maker->detail(), QStringLiteral("Detail of fernlog"));
    EXPECT_EQ(maker->accessibleName(), QStringLiteral("Opens Fernlog on ") + MoreAppsHosts::makerSite());
    EXPECT_EQ(maker->accessibleDescription(), QStringLiteral("Detail of fernlog"));
    EXPECT_EQ(v.row(QStringLiteral("sipwick"))->accessibleName(), QStringLiteral("Opens Sipwick in your software centre"));
    EXPECT_EQ(v.row(QStringLiteral("quillory"))->accessibleName(), QStringLiteral("Opens Quillory in your browser"));

    maker->click();
    v.row(QStringLiteral("sipwick"))->click();
    v.row(QStringLiteral("quillory"))->click();
    ASSERT_EQ(v.opened.size(), 3);
    // Maker links carry the tag as utm_source; the software-centre link below is lowercased: the
    // id app.pellumi.Sipwick becomes the path /apps/app.pellumi.sipwick.
    EXPECT_EQ(v.opened[0].toString(), "https://" + MoreAppsHosts::makerSite()
                                          + "/mac-apps/fernlog/?utm_source=vorelo&utm_medium=mac-app&utm_campaign=more-apps");
    EXPECT_EQ(v.opened[1].toString(), "https://" + MoreAppsHosts::appStore() + "/apps/app.pellumi.sipwick");
    EXPECT_EQ(v.opened[2].toString(), "https://pellumi." + MoreAppsHosts::storefront() + "/quillory");

    // Where the desktop opens "appstream:" links in an application, the App Store entry opens
    // there; the desktop is asked when the list comes on screen, not on each click.
    v.view.show();
    // The one lookup comes from show(); building the view and clicking before it asked nothing.
    ASSERT_EQ(v.lookups.size(), 1u);
    v.row(QStringLiteral("sipwick"))->click();
    // While the lookup is unanswered, the software-centre row keeps its web link.
    EXPECT_EQ(v.opened[3], v.opened[1]); // no answer yet
    v.lookups[0](true);
    v.row(QStringLiteral("sipwick"))->click();
    maker->click();
    // After a true answer it opens appstream: with the id in its original case; maker links are
    // unchanged.
    EXPECT_EQ(v.opened[4], QUrl(QStringLiteral("appstream:app.pellumi.Sipwick")));
    EXPECT_EQ(v.opened[5], v.opened[0]);
    // Clicks reuse the stored answer instead of asking again.
    EXPECT_EQ(v.lookups.size(), 1u);

    v.rows().back()->click();
    EXPECT_EQ(v.opened.last().toString(), "https://" + MoreAppsHosts::makerSite()
                                              + "/mac?utm_source=vorelo&utm_medium=mac-app&utm_campaign=more-apps&utm_content=all");
}

TEST(MoreAppsListView, EachShowingRefreshesAndAsksForTheSoftwareCentreAgain)
{
    View v(threeKinds());
    QSignalSpy refreshed(&v.view.list(), &MoreAppsList::refreshFinished);
    EXPECT_EQ(refreshed.count(), 0);
    v.view.show();
    // In this offline fixture the refresh has already finished when show() returns.
    EXPECT_EQ(refreshed.count(), 1);
    ASSERT_EQ(v.lookups.size(), 1u);
    v.lookups[0](true);
    v.view.hide();
    v.view.show();
    EXPECT_EQ(refreshed.count(), 2);
    ASSERT_EQ(v.lookups.size(), 2u);
    // The software centre went away meanwhile: the newer answer counts.
    v.lookups[1](false);
    v.row(QStringLiteral("sipwick"))->click();
    EXPECT_EQ(v.opened.value(0), QUrl("https://" + MoreAppsHosts::appStore() + "/apps/app.pellumi.sipwick"));
}

TEST(MoreAppsListView, RowsReportThemselvesAsLinks)
{
    View v(threeKinds());
    QAccessibleInterface *row = QAccessible::queryAccessibleInterface(v.row(QStringLiteral("fernlog")));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->role(), QAccessible::Link);
    EXPECT_EQ(row->text(QAccessible::Name), QStringLiteral("Opens Fernlog on ") + MoreAppsHosts::makerSite());
    EXPECT_EQ(row->text(QAccessible::Description), QStringLiteral("Detail of fernlog"));
    // A row exposes no children to assistive tools; its name and description are the whole of it.
    EXPECT_EQ(row->childCount(), 0);
    QAccessibleInterface *seeAll = QAccessible::queryAccessibleInterface(v.rows().back());
    EXPECT_EQ(seeAll->role(), QAccessible::Link);
    EXPECT_EQ(seeAll->text(QAccessible::Name), QStringLiteral("See all apps on ") + MoreAppsHosts::makerSite());
    // The press action acts like a click: it opens exactly one URL.
    row->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(v.opened.size(), 1);
}

TEST(MoreAppsListView, FooterAndSeeAllFollowTheDistribution)
{
    View direct(threeKinds());
    EXPECT_EQ(direct.footer(), "Software centre apps open in your software centre; the others open on " + MoreAppsHosts::makerSite() + ".");

    View store(threeKinds(), false);
    // Without direct distribution one row is left, and it is not the see-all row.
    EXPECT_EQ(store.rows().size(), 1);
    EXPECT_FALSE(store.view.findChild<SeeAllMacAppsRow *>());
    EXPECT_EQ(store.footer(), QStringLiteral("Each one opens in your software centre."));

    // An empty list still offers the see-all row and the footer.
    View empty(MoreAppsFeed{});
    // Only the see-all row.
    EXPECT_EQ(empty.rows().size(), 1);
}

TEST(MoreAppsListView, SeeAllTagFallsBackForAnInvalidTag)
{
    // A leading dash, upper case and an empty tag are each rejected, and utm_source falls back to
    // "mac-app".
    for (const char *tag : {"-vorelo", "Vorelo", ""}) {
        const QUrl url = SeeAllMacAppsRow::url(QString::fromLatin1(tag));
        EXPECT_EQ(url.query(), QStringLiteral("utm_source=mac-app&utm_medium=mac-app&utm_campaign=more-apps&utm_content=all")) << tag;
    }
    EXPECT_EQ(SeeAllMacAppsRow::url(QStringLiteral("vorelo")).path(), QStringLiteral("/mac"));
}

TEST(MoreAppsListView, UnknownSymbolAndTintFallBack)
{
    MoreAppsFeed feed;
    feed.apps = {makerEntry(QStringLiteral("odd")), makerEntry(QStringLiteral("plain"))};
    feed.apps[0].symbol = QStringLiteral("no.such.symbol");
    feed.apps[0].tint = QStringLiteral("chartreuse");
    feed.apps[1].symbol = QStringLiteral("figure.stand");
    feed.apps[1].tint = QStringLiteral("pink");
    View v(feed);
    // An unknown symbol falls back to "app.fill" and an unknown tint to blue.
    EXPECT_EQ(v.row(QStringLiteral("odd"))->symbol(), QStringLiteral("app.fill"));
    EXPECT_EQ(v.row(QStringLiteral("odd"))->tint(), tintColor(QStringLiteral("blue")));
    EXPECT_EQ(v.row(QStringLiteral("plain"))->symbol(), QStringLiteral("figure.stand"));
    EXPECT_NE(v.row(QStringLiteral("plain"))->tint(), tintColor(QStringLiteral("blue")));
    // No allowed tint other than blue maps to blue's colour, so getting blue for "chartreuse"
    // above can only be the fallback.
    for (const QString &tint : MoreAppsValidator::allowedTints())
        EXPECT_EQ(tintColor(tint) == tintColor(QStringLiteral("blue")), tint == u"blue") << tint.toStdString();
}

TEST(MoreAppsListView, AnEntryWithoutALinkIsLeftOut)
{
    MoreAppsFeed feed = threeKinds();
    // A host with a space does not make a usable link, so the row is dropped: two entries plus
    // see-all give 3.
    feed.apps[0].url = QStringLiteral("https://exa mple/");
    View v(feed);
    EXPECT_FALSE(v.row(QStringLiteral("fernlog")));
    EXPECT_EQ(v.rows().size(), 3);
}

TEST(MoreAppsListView, FollowsTheListAsItChanges)
{
    View v(threeKinds());
    // A later feed replaces the rows: feedOf(1) yields one entry, app0, plus see-all.
    v.view.list().apply(feedOf(1), MoreAppsSource::network);
    EXPECT_EQ(v.rows().size(), 2);
    EXPECT_TRUE(v.row(QStringLiteral("app0")));
}

TEST(MoreAppsListView, OfferedTexts)
{
    EXPECT_EQ(MoreAppsListView::title(), QStringLiteral("More Apps"));
    EXPECT_EQ(MoreAppsListView::menuTitle(), QStringLiteral("More Apps…"));
    EXPECT_EQ(MoreAppsListView::madeBy(QStringLiteral("Vorelo")),
              QStringLiteral("Vorelo is made by Pellumi, who also make other small apps."));
}

TEST(BrambleResources, BuiltInCatalogueAndTables)
{
    const auto body = MoreAppsLoader::bundledFeedData();
    ASSERT_TRUE(body);
    const MoreAppsFeed feed = MoreAppsValidator::decode(*body, 200);
    QStringList ids;
    for (const auto &app : feed.apps) {
        ids << app.id;
        EXPECT_TRUE(vorelo::Symbols::contains(app.symbol)) << app.symbol.toStdString();
        // Every bundled entry must have a known symbol and a Spanish localization.
        ASSERT_TRUE(app.localized && app.localized->count(QStringLiteral("es"))) << app.id.toStdString();
    }
    EXPECT_TRUE(ids.contains(QStringLiteral("vorelo")));
    // The application's own entry is never listed.
    MemoReset reset;
    QTemporaryDir cache;
    MoreAppsList list(MoreAppsView::config(), offlineLoader(cache.path()), false);
    list.apply(feed, MoreAppsSource::bundled);
    // MoreAppsView::config names this application "vorelo", so its own entry is dropped and the
    // list is one shorter than the feed.
    EXPECT_EQ(int(list.apps().size()), ids.size() - 1);

    for (const QString &language : {QStringLiteral("en"), QStringLiteral("es")}) {
        const ResourceBundle table = brambleLocalization().localizationBundle(language);
        // Each language needs its own table, not the base bundle, and a non-empty text for every
        // key.
        EXPECT_NE(table, brambleLocalization().resourceBundle()) << language.toStdString();
        for (const char *key : brambleTextKeys())
            EXPECT_FALSE(table.localizedString(key).isEmpty()) << language.toStdString() << ": " << key;
    }
}

TEST(MoreAppsView, OneWindowMadeOnceAndHiddenOnClose)
{
    vorelo::testing::TempHome home;
    MemoReset reset;
    // Checked a moment ago, so showing the window asks no server.
    MoreAppsLoader standard = MoreAppsLoader::standard();
    MoreAppsLoader::Meta meta;
    meta.checkedAt = QDateTime::currentDateTimeUtc();
    // A check time of now keeps showing the window from fetching anything.
    standard.saveMeta(meta);

    // No window exists before the first show.
    EXPECT_FALSE(MoreAppsView::window());
    MoreAppsView &window = MoreAppsView::show();
    EXPECT_EQ(window.size(), QSize(440, 400));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("More Apps"));
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    // Equal minimum and maximum sizes, with no minimize or maximize buttons, keep the window at
    // its fixed size.
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
    EXPECT_EQ(window.listView().list().source(), MoreAppsSource::bundled);
    EXPECT_FALSE(window.listView().list().apps().empty());
    EXPECT_FALSE(window.findChild<CatalogueRow *>(QStringLiteral("row-vorelo")));

    MoreAppsList *list = &window.listView().list();
    // Each show refreshes off the main thread; the daily rule keeps it from the network.
    const auto settled = [list] { return vorelo::testing::waitFor([list] { return !list->isRefreshing(); }); };
    ASSERT_TRUE(settled());
    const QPoint position = window.pos();
    window.close();
    EXPECT_FALSE(window.isVisible());
    // Hidden for the rest of the session, it holds no window-system window and no pixels.
    ASSERT_TRUE(vorelo::testing::waitFor([&window] { return !window.windowHandle(); }));
    EXPECT_FALSE(window.backingStore());
    // Showing again returns the same object with the same list and the same position, and makes a
    // new native window.
    EXPECT_EQ(&MoreAppsView::show(), &window);
    EXPECT_EQ(&window.listView().list(), list);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.windowHandle());
    EXPECT_EQ(window.pos(), position);
    ASSERT_TRUE(settled());
    // The local store still reports bundled, so the refresh fetched and cached nothing.
    EXPECT_EQ(standard.loadLocal().second, MoreAppsSource::bundled); // nothing fetched, nothing cached

    // Closed and shown again before the event loop turns: it stays up.
    window.close();
    MoreAppsView::show();
    bool turned = false;
    // A zero-delay timer marks one turn of the event loop, so any release queued by the close has
    // had its chance to run.
    QTimer::singleShot(0, [&turned] { turned = true; });
    ASSERT_TRUE(vorelo::testing::waitFor([&turned] { return turned; }));
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(window.windowHandle());
    ASSERT_TRUE(settled());
    window.close();
}

} // namespace
} // namespace bramble::testing
