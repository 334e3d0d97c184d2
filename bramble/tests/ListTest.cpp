/*
 * Exercises MoreAppsList through an injected loader. The loader keeps its cache folder under a
 * temporary home, returns a bundled body whose reads are counted, and uses a transport that counts
 * exchanges and always serves a three-entry feed. MemoReset clears the process-wide memo before
 * and after each test. The tests check which source the list shows (cache, bundled copy, network
 * or none), which signals it sends, and how entries are filtered. The last test reads sandbox
 * permission files through MoreAppsNetwork.
 */
#include "bramble/HelperHttpClient.hpp"
#include "bramble/MoreAppsList.hpp"
#include "bramble/MoreAppsNetwork.hpp"
#include "bramble/MoreAppsValidator.hpp"
#include "bramble/tests/CatalogueFixture.hpp"
#include "tests/support/TempHome.hpp"
#include "tests/support/WaitFor.hpp"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QThread>
#include <atomic>
#include <gtest/gtest.h>

namespace bramble::testing {
namespace {

MoreAppsConfig config(bool direct = true, const char *bundleID = nullptr, bool network = true)
{
    MoreAppsConfig c(QStringLiteral("vorelo"), std::nullopt, direct, std::nullopt, network);
    // With a null bundleID the field keeps whatever the constructor gave it.
    if (bundleID)
        c.bundleID = QString::fromLatin1(bundleID);
    return c;
}

class ListTest : public ::testing::Test {
protected:
    // Members are initialised in declaration order. The memo is cleared before anything else, and
    // home exists before cache is derived from it.
    MemoReset memoReset;
    vorelo::testing::TempHome home;
    QString cache = QString::fromStdString((home.cacheHome() / "MoreApps").string());
    QByteArray bundledBody = feedOf(2, QStringLiteral("built")).encode();
    // Shared atomics let the lambdas copied into each loader, possibly run on another thread,
    // update counters the test still reads.
    std::shared_ptr<std::atomic<int>> bundledReads = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> exchanges = std::make_shared<std::atomic<int>>(0);
    QByteArray served = feedOf(3, QStringLiteral("net")).encode();

    MoreAppsLoader loader()
    {
        return {{{QUrl(QStringLiteral("https://127.0.0.1/feed.json")), 200}},
                cache,
                [body = bundledBody, reads = bundledReads]() -> std::optional<QByteArray> {
                    ++*reads;
                    // An empty body makes the bundled source report nothing.
                    if (body.isEmpty())
                        return std::nullopt;
                    return body;
                },
                [] { return QDateTime::currentDateTimeUtc(); },
                [body = served, count = exchanges](const HttpRequest &request) -> std::optional<HttpExchange> {
                    ++*count;
                    // Every request gets the served feed as a 200 response at the requested URL.
                    return HttpExchange{body, HttpResponse{200, request.url, {}}};
                }};
    }

    void writeCache(const QByteArray &body)
    {
        QDir().mkpath(cache);
        // The file the list reads as its cache and that a successful refresh writes.
        QFile f(cache + QStringLiteral("/more-apps.json"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(body);
    }

    static QStringList ids(const MoreAppsList &list)
    {
        QStringList out;
        for (const auto &e : list.apps())
            out << e.id;
        return out;
    }
};

TEST_F(ListTest, CacheFirstAndTheMemoForLaterLists)
{
    writeCache(feedOf(2, QStringLiteral("cached")).encode());
    // The cache wins over the bundled copy when it is valid.
    MoreAppsList first(config(), loader(), true);
    EXPECT_EQ(ids(first), (QStringList{"cached0", "cached1"}));
    EXPECT_EQ(first.source(), MoreAppsSource::cache);

    // With the file gone, the second list still shows the same entries from the memo, and the
    // bundled copy is never read.
    QFile::remove(cache + QStringLiteral("/more-apps.json"));
    MoreAppsList second(config(), loader(), true);
    EXPECT_EQ(ids(second), ids(first));
    EXPECT_EQ(second.source(), MoreAppsSource::cache);
    EXPECT_EQ(*bundledReads, 0);
}

TEST_F(ListTest, BrokenOrOversizedCacheFallsBackToTheBuiltInCopy)
{
    // Four unusable caches are tried: a 201-entry feed, an entry with no fields, 300000 bytes of
    // '[', and two bytes that are not a feed. Each must give way to the built-in copy.
    for (const QByteArray &bad : {feedOf(201).encode(), QByteArray("{\"schema\":1,\"apps\":[{}]}"), QByteArray(300000, '['),
                                  QByteArray("\xff\xfe")}) {
        writeCache(bad);
        MoreAppsList list(config(), loader(), false);
        EXPECT_EQ(ids(list), (QStringList{"built0", "built1"}));
        EXPECT_EQ(list.source(), MoreAppsSource::bundled);
    }
}

TEST_F(ListTest, NothingAnywhereLeavesItEmptyAndUnmemoized)
{
    // Cleared before loader() so that the captured body is empty.
    bundledBody.clear();
    MoreAppsList list(config(), loader(), true);
    EXPECT_TRUE(list.apps().empty());
    EXPECT_EQ(list.source(), MoreAppsSource::none);
    // An empty result must not be memoised for later lists.
    EXPECT_FALSE(MoreAppsList::memo());
}

TEST_F(ListTest, WithoutNetworkRefreshEndsAtOnceAndTouchesNothing)
{
    MoreAppsList list(config(true, nullptr, false), loader(), true);
    QSignalSpy finished(&list, &MoreAppsList::refreshFinished);
    list.refresh();
    // The signal has already fired when refresh() returns, before any wait, and no cache folder is
    // created.
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(list.isRefreshing());
    EXPECT_EQ(*exchanges, 0);
    EXPECT_FALSE(QDir(cache).exists());
}

TEST_F(ListTest, ANetworkFeedIsShownAndRememberedAsTheCache)
{
    MoreAppsList list(config(), loader(), true);
    // No cache exists yet, so the list starts from the bundled copy.
    EXPECT_EQ(list.source(), MoreAppsSource::bundled);
    QSignalSpy finished(&list, &MoreAppsList::refreshFinished);
    list.refresh();
    list.refresh(); // joins the one under way
    ASSERT_TRUE(vorelo::testing::waitFor([&] { return finished.count() > 0; }));
    // The second refresh joined the first, so only one exchange happened.
    EXPECT_EQ(*exchanges, 1);
    EXPECT_EQ(list.source(), MoreAppsSource::network);
    EXPECT_EQ(ids(list), (QStringList{"net0", "net1", "net2"}));

    // A new list finds the feed the refresh wrote to the cache.
    MoreAppsList later(config(), loader(), true);
    EXPECT_EQ(later.source(), MoreAppsSource::cache);
    EXPECT_EQ(ids(later), ids(list));

    // Not due again today: nothing changes.
    list.refresh();
    ASSERT_TRUE(vorelo::testing::waitFor([&] { return finished.count() > 1; }));
    EXPECT_EQ(*exchanges, 1);
    EXPECT_EQ(list.source(), MoreAppsSource::network);
}

TEST_F(ListTest, TheNetworkIsAskedOffTheMainThread)
{
    auto asker = std::make_shared<std::atomic<QThread *>>(nullptr);
    MoreAppsLoader l = loader();
    // Records the thread that calls the transport. The pointer is atomic because it is written by
    // that thread and read here.
    l.transport = [asker, inner = l.transport](const HttpRequest &request) {
        *asker = QThread::currentThread();
        return inner(request);
    };
    MoreAppsList list(config(), l, false);
    QSignalSpy finished(&list, &MoreAppsList::refreshFinished);
    list.refresh();
    ASSERT_TRUE(vorelo::testing::waitFor([&] { return finished.count() > 0; }));
    ASSERT_TRUE(asker->load());
    EXPECT_NE(asker->load(), QThread::currentThread());
    EXPECT_EQ(list.source(), MoreAppsSource::network);
}

TEST_F(ListTest, WithoutASoundFetchHelperTheListKeepsTheCachedCopy)
{
    // A helper that is missing, and one that speaks another protocol (upgraded beside the program).
    const QString missing = QString::fromStdString((home.root() / "missing" / "vorelo-fetch").string());
    const QString newer = QString::fromStdString((home.root() / "newer" / "vorelo-fetch").string());
    vorelo::testing::writeFile(home.root() / "newer" / "vorelo-fetch", "#!/bin/sh\necho 'vorelo-fetch 2'\n");
    // Owner execute permission so the script can run as a helper.
    QFile::setPermissions(newer, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    for (const QString &helper : {missing, newer}) {
        // Each helper starts from a freshly written cache.
        QDir(cache).removeRecursively();
        writeCache(feedOf(2, QStringLiteral("cached")).encode());
        MoreAppsLoader l = loader();
        l.transport = clientHttpTransport(std::make_shared<HelperHttpClient>(helper), MoreAppsLoader::resourceTimeoutMs,
                                          MoreAppsValidator::maxBodyBytes);
        MoreAppsList list(config(), l, false);
        QSignalSpy finished(&list, &MoreAppsList::refreshFinished);
        list.refresh();
        ASSERT_TRUE(vorelo::testing::waitFor([&] { return finished.count() > 0; })) << helper.toStdString();
        EXPECT_EQ(list.source(), MoreAppsSource::cache) << helper.toStdString();
        EXPECT_EQ(ids(list), (QStringList{"cached0", "cached1"})) << helper.toStdString();
        // A failed fetch leaves the cached file in place.
        EXPECT_TRUE(QFile::exists(cache + QStringLiteral("/more-apps.json"))) << helper.toStdString();
    }
}

TEST_F(ListTest, FilterDropsThisAppItsBundleAndByDistribution)
{
    MoreAppsFeed feed;
    // The list is configured with the id "vorelo" and the bundle id "app.vorelo.Vorelo". "vorelo"
    // matches the id and "renamed" matches the bundle id.
    feed.apps = {makerEntry(QStringLiteral("vorelo")), makerEntry(QStringLiteral("renamed"), QStringLiteral("app.vorelo.Vorelo")),
                 makerEntry(QStringLiteral("fernlog"), QStringLiteral("app.pellumi.Fernlog")), storeEntry(QStringLiteral("sipwick")),
                 shopEntry(QStringLiteral("quillory")), makerEntry(QStringLiteral("plain"))};
    MoreAppsList direct(config(true, "app.vorelo.Vorelo"), loader(), false);
    direct.apply(feed, MoreAppsSource::network);
    // Both are dropped, and every distribution is kept.
    EXPECT_EQ(ids(direct), (QStringList{"fernlog", "sipwick", "quillory", "plain"}));

    MoreAppsList store(config(false, "app.vorelo.Vorelo"), loader(), false);
    store.apply(feed, MoreAppsSource::network);
    // With the non-direct setting only the store entry remains.
    EXPECT_EQ(ids(store), QStringList{"sipwick"});

    MoreAppsList noBundle(config(true), loader(), false);
    noBundle.apply(feed, MoreAppsSource::network);
    // Without a bundle id "renamed" stays, but "vorelo" is still dropped by its id.
    EXPECT_EQ(ids(noBundle), (QStringList{"renamed", "fernlog", "sipwick", "quillory", "plain"}));
}

TEST_F(ListTest, ApplyingWhatIsShownNotifiesNobody)
{
    MoreAppsList list(config(), loader(), false);
    const MoreAppsFeed feed = feedOf(2);
    list.apply(feed, MoreAppsSource::network);
    QSignalSpy apps(&list, &MoreAppsList::appsChanged);
    QSignalSpy source(&list, &MoreAppsList::sourceChanged);
    // The same feed and the same source emit nothing.
    list.apply(feed, MoreAppsSource::network);
    EXPECT_EQ(apps.count(), 0);
    EXPECT_EQ(source.count(), 0);
    // The same feed with a new source emits only sourceChanged.
    list.apply(feed, MoreAppsSource::cache);
    EXPECT_EQ(apps.count(), 0);
    EXPECT_EQ(source.count(), 1);
}

TEST(MoreAppsNetwork, SandboxAndNetworkPermission)
{
    // Outside a sandbox the network is allowed; inside one it needs the permission.
    EXPECT_TRUE(MoreAppsNetwork::allows(false, false));
    EXPECT_FALSE(MoreAppsNetwork::allows(true, false));
    EXPECT_TRUE(MoreAppsNetwork::allows(true, true));

    vorelo::testing::TempHome home;
    const auto info = [&](const std::string &text) {
        const auto path = home.root() / "flatpak-info";
        vorelo::testing::writeFile(path, text);
        return MoreAppsNetwork::read(QString::fromStdString(path.string()));
    };
    // Only "network" under [Context] shared grants access. A file without [Context] gives no
    // answer, and shared=network under another section does not count.
    const struct {
        std::string file;
        bool sandboxed;
        std::optional<bool> network;
        bool allowed;
    } cases[] = {
        {"[Application]\nname=app.vorelo.Vorelo\n\n[Context]\nshared=network;ipc;\nsockets=x11;\n", true, true, true},
        {"[Context]\nshared=ipc;\n", true, false, false},
        {"[Application]\nname=app.vorelo.Vorelo\n", true, std::nullopt, false},
        {"[Instance]\nshared=network;\n[Context]\nsockets=x11;\n", true, std::nullopt, false},
    };
    for (const auto &c : cases) {
        const auto permissions = info(c.file);
        EXPECT_EQ(permissions.sandboxed, c.sandboxed) << c.file;
        EXPECT_EQ(permissions.networkClient, c.network) << c.file;
        EXPECT_EQ(MoreAppsNetwork::allows(permissions), c.allowed) << c.file;
    }
    // A missing file reads as not sandboxed, so the network is allowed.
    const auto outside = MoreAppsNetwork::read(QString::fromStdString((home.root() / "missing").string()));
    EXPECT_FALSE(outside.sandboxed);
    EXPECT_TRUE(MoreAppsNetwork::allows(outside));
}

} // namespace
} // namespace bramble::testing
