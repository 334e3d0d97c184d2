// The loader against a real HTTPS server on 127.0.0.1 with a certificate only this test trusts.
#include "bramble/MoreAppsLoader.hpp"
#include "bramble/MoreAppsValidator.hpp"
#include "bramble/QtHttpTransport.hpp"
#include "bramble/tests/CatalogueFixture.hpp"
#include "tests/support/LoopbackHttpsServer.hpp"
#include "tests/support/TempHome.hpp"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QMutex>
#include <gtest/gtest.h>
#include <map>

namespace bramble::testing {
namespace {

using Server = vorelo::testing::LoopbackHttpsServer;
using Response = Server::Response;

// Paths of the two feeds on the test server. loader() lists the current one first, with a largest
// count of 200, and the legacy one second, with 60, and the tests expect requests in that order.
const QString kCurrent = QStringLiteral("/mac/more-apps-2.json");
const QString kLegacy = QStringLiteral("/mac/more-apps.json");

// Gives an empty array when the file cannot be opened, so a missing file and an empty one read the
// same.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes the parent folders first. On failure the ASSERT_TRUE returns only from this helper: the
// calling test is marked failed but keeps running.
void write(const QString &path, const QByteArray &data)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(data);
}

// A 200 response carrying the body and any optional headers, in the field order of the server's
// Response.
Response ok(const QByteArray &body, QList<QPair<QByteArray, QByteArray>> headers = {})
{
    return {200, std::move(headers), body};
}

// Each test gets its own temporary home, a fixed clock that the loader reads through a lambda, and
// a loopback HTTPS server that answers from a path table, so nothing carries over between tests.
class LoaderTest : public ::testing::Test {
protected:
    vorelo::testing::TempHome home;
    // The loader's clock lambda reads this on every call, so a test moves time by assigning to
    // now; one day forward makes a stored stamp due again.
    QDateTime now = QDateTime(QDate(2026, 5, 4), QTime(9, 0), Qt::UTC);
    // Keyed by the request path as UTF-8 bytes, which is how answer() stores keys and how the
    // handler looks them up.
    std::map<QByteArray, Response> answers; // by path, guarded by mutex
    QMutex mutex;
    // The handler and answer() both lock mutex before touching answers. Unknown paths get 404 with
    // no headers or body. Members are destroyed in reverse order, so the server goes before the
    // table and the mutex its handler uses.
    Server server{[this](const Server::Request &request) {
        QMutexLocker lock(&mutex);
        const auto it = answers.find(request.path);
        return it == answers.end() ? Response{404, {}, {}} : it->second;
    }};

    // Replaces any earlier response for the same path, so a test can change what an endpoint says
    // between two refreshes.
    void answer(const QString &path, Response response)
    {
        QMutexLocker lock(&mutex);
        answers[path.toUtf8()] = std::move(response);
    }

    // Each call builds a new loader, but all of them share the same cache folder under the
    // temporary home, so a body or meta written through one is seen by the next. It has no bundled
    // data, uses the fixture's now as its clock, and fetches through a Qt transport that trusts
    // the test server and refuses bodies above the validator's byte limit.
    MoreAppsLoader loader(int overallTimeoutMs = MoreAppsLoader::resourceTimeoutMs)
    {
        return {{{server.url(kCurrent), 200}, {server.url(kLegacy), 60}},
                QString::fromStdString((home.cacheHome() / "app.vorelo.Vorelo/MoreApps").string()),
                [] { return std::nullopt; },
                [this] { return now; },
                qtHttpTransport(overallTimeoutMs, MoreAppsValidator::maxBodyBytes, Server::clientConfiguration())};
    }

    // Falls back to a default Meta when the file is missing or fails to decode, so tests compare
    // against a default plus the fields they expect.
    MoreAppsLoader::Meta storedMeta(const MoreAppsLoader &l)
    {
        return MoreAppsLoader::Meta::decode(readAll(l.metaPath())).value_or(MoreAppsLoader::Meta{});
    }

    // A valid cache from the given endpoint with an ETag.
    void seedCache(const MoreAppsLoader &l, const QString &endpoint, const QByteArray &body)
    {
        write(l.bodyPath(), body);
        MoreAppsLoader::Meta meta;
        meta.etag = QStringLiteral("\"v1\"");
        meta.lastModified = QStringLiteral("Mon, 04 May 2026 08:00:00 GMT");
        // Two days old, so the seeded cache is due and the next refresh goes out.
        meta.checkedAt = now.addDays(-2);
        // Stored in fully encoded form. The loader matches it against an endpoint to decide which
        // request carries the stored validators.
        meta.url = server.url(endpoint).toString(QUrl::FullyEncoded);
        l.saveMeta(meta);
    }

    // Request paths in the order the server received them.
    QList<QByteArray> paths()
    {
        QList<QByteArray> out;
        for (const auto &r : server.requests())
            out << r.path;
        return out;
    }
};

TEST_F(LoaderTest, FirstRefreshStampsThenAsksTheCurrentFeedUnconditionally)
{
    const MoreAppsLoader l = loader();
    answer(kCurrent, {500, {}, {}});
    answer(kLegacy, {500, {}, {}});
    // Both endpoints answer 500, so refresh tries current and then legacy and gives no feed.
    EXPECT_FALSE(l.refresh());

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].path, kCurrent.toUtf8());
    EXPECT_EQ(requests[0].method, "GET");
    EXPECT_EQ(requests[0].header("Accept"), "application/json");
    EXPECT_TRUE(requests[0].header("If-None-Match").isEmpty());
    EXPECT_TRUE(requests[0].header("Cookie").isEmpty());
    EXPECT_EQ(requests[1].path, kLegacy.toUtf8());
    // Only the stamp: nothing came back to store.
    MoreAppsLoader::Meta expected;
    // The failed attempt still stamps checkedAt, so the next try waits a day. No validators or URL
    // are stored, and no body file is made.
    expected.checkedAt = now;
    EXPECT_EQ(storedMeta(l), expected);
    EXPECT_FALSE(QFile::exists(l.bodyPath()));
}

TEST_F(LoaderTest, DueOncePerDayAndWhenTheStampIsInTheFuture)
{
    const MoreAppsLoader l = loader();
    answer(kCurrent, {500, {}, {}});
    answer(kLegacy, {500, {}, {}});
    // Ages in seconds before now. 3600 and 86399 are not yet due and exactly 86400 is. -3600 puts
    // the stamp an hour ahead of now, which also counts as due.
    const std::pair<qint64, bool> cases[] = {{3600, false}, {86399, false}, {86400, true}, {-3600, true}};
    for (const auto &[age, due] : cases) {
        MoreAppsLoader::Meta meta;
        meta.checkedAt = now.addSecs(-age);
        l.saveMeta(meta);
        EXPECT_EQ(l.needsRefresh(), due) << age;
    }
    // A checkedAt written as text rather than a number does not decode, and an unreadable meta
    // counts as due.
    write(l.metaPath(), QByteArray("{\"checkedAt\":\"yesterday\"}"));
    EXPECT_TRUE(l.needsRefresh());

    MoreAppsLoader::Meta recent;
    recent.checkedAt = now.addSecs(-3600);
    l.saveMeta(recent);
    const QByteArray before = readAll(l.metaPath());
    // Not due: refresh returns nothing without sending a single request and leaves the meta bytes
    // as they were.
    EXPECT_FALSE(l.refresh());
    EXPECT_TRUE(server.requests().isEmpty());
    EXPECT_EQ(readAll(l.metaPath()), before);

    // The stamp was 3600 s old. Adding 86400 - 3600 = 82800 s makes it exactly 86400 s old, the
    // first due age, so both endpoints are asked.
    now = now.addSecs(86400 - 3600);
    EXPECT_FALSE(l.refresh());
    EXPECT_EQ(server.requests().size(), 2);
}

TEST_F(LoaderTest, NotModifiedKeepsTheCacheAndStopsThere)
{
    const MoreAppsLoader l = loader();
    const QByteArray cached = feedOf(2).encode();
    seedCache(l, kCurrent, cached);
    // Current answers 304 to the conditional request. Refresh then returns no new feed, keeps the
    // body and validators, and moves checkedAt to now. It never asks legacy, even though legacy
    // would give a feed.
    answer(kCurrent, {304, {}, {}});
    answer(kLegacy, ok(feedOf(3).encode()));

    EXPECT_FALSE(l.refresh());
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].header("If-None-Match"), "\"v1\"");
    EXPECT_EQ(requests[0].header("If-Modified-Since"), "Mon, 04 May 2026 08:00:00 GMT");
    EXPECT_EQ(readAll(l.bodyPath()), cached);
    EXPECT_EQ(storedMeta(l).etag, QStringLiteral("\"v1\""));
    EXPECT_EQ(storedMeta(l).checkedAt, now);
}

TEST_F(LoaderTest, ConditionsGoOnlyToTheEndpointThatSentTheCache)
{
    const MoreAppsLoader l = loader();
    // The cache came from legacy, so current is asked without conditions and only legacy gets the
    // stored ETag.
    seedCache(l, kLegacy, feedOf(2).encode());
    answer(kCurrent, {500, {}, {}});
    answer(kLegacy, {304, {}, {}});

    EXPECT_FALSE(l.refresh());
    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_TRUE(requests[0].header("If-None-Match").isEmpty());
    EXPECT_EQ(requests[1].header("If-None-Match"), "\"v1\"");
}

TEST_F(LoaderTest, WithoutAValidCacheEveryRequestIsUnconditionalAndA304Fails)
{
    const MoreAppsLoader l = loader();
    // Stored validators, but a cache body that no longer passes.
    seedCache(l, kCurrent, QByteArray("{\"schema\":1,\"apps\":[]}"));
    // The seeded empty apps list fails validation (count 0), so a 304 cannot confirm it. Current
    // counts as failed, no request carries conditions, and legacy's body replaces the cache.
    answer(kCurrent, {304, {}, {}});
    const QByteArray legacy = feedOf(1).encode();
    answer(kLegacy, ok(legacy));

    const auto feed = l.refresh();
    ASSERT_TRUE(feed);
    for (const auto &request : server.requests())
        EXPECT_TRUE(request.header("If-None-Match").isEmpty()) << request.path.toStdString();
    EXPECT_EQ(paths(), (QList<QByteArray>{kCurrent.toUtf8(), kLegacy.toUtf8()}));
    EXPECT_EQ(readAll(l.bodyPath()), legacy);
}

TEST_F(LoaderTest, LegacyFeedAfterAFailureIsCachedWithItsValidators)
{
    const MoreAppsLoader l = loader();
    // The body is stored as it came, spaces and all.
    const QByteArray body = feedOf(60).encode() + "\n  ";
    answer(kCurrent, {500, {}, {}});
    // Validators come from legacy's response headers; a weak ETag is kept with its W/ prefix.
    answer(kLegacy, ok(body, {{"ETag", "W/\"abc\""}, {"Last-Modified", "Sun, 03 May 2026 10:00:00 GMT"}}));

    const auto feed = l.refresh();
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->apps.size(), 60u);
    EXPECT_EQ(readAll(l.bodyPath()), body);
    const auto meta = storedMeta(l);
    // meta.url names the endpoint that gave the body, here legacy after current failed.
    EXPECT_EQ(meta.url, server.url(kLegacy).toString(QUrl::FullyEncoded));
    EXPECT_EQ(meta.etag, QStringLiteral("W/\"abc\""));
    EXPECT_EQ(meta.lastModified, QStringLiteral("Sun, 03 May 2026 10:00:00 GMT"));
    EXPECT_EQ(meta.checkedAt, now);
    // Reading the cache back through cachedFeed yields the same feed that refresh returned.
    EXPECT_EQ(l.cachedFeed(), feed);
}

TEST_F(LoaderTest, EachEndpointHasItsOwnLargestCount)
{
    // 61 entries exceed legacy's largest count of 60, so with current failing the first refresh
    // gives nothing.
    const QByteArray sixtyOne = feedOf(61).encode();
    answer(kCurrent, {500, {}, {}});
    answer(kLegacy, ok(sixtyOne));
    EXPECT_FALSE(loader().refresh());

    // A day later the stamp is due again, and current accepts 61 entries because its largest count
    // is 200.
    now = now.addDays(1);
    answer(kCurrent, ok(sixtyOne));
    const auto feed = loader().refresh();
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->apps.size(), 61u);
}

TEST_F(LoaderTest, RedirectsMustEndOnTheSameHostOverHttps)
{
    // A plain-HTTP server that answers every path with a valid one-entry feed.
    Server plain([](const Server::Request &) { return ok(feedOf(1).encode()); }, Server::Scheme::http);
    QUrl otherHost = server.url(QStringLiteral("/moved.json"));
    // Same port and path, but named localhost instead of the server's own address, so it counts as
    // a different host.
    otherHost.setHost(QStringLiteral("localhost"));
    answer(QStringLiteral("/moved.json"), ok(feedOf(1).encode()));
    answer(kCurrent, {302, {{"Location", otherHost.toEncoded()}}, {}});
    answer(kLegacy, {301, {{"Location", plain.url(kLegacy).toEncoded()}}, {}});

    // Current redirects to the other host and legacy to plain HTTP. Both are refused after the
    // transport has followed them.
    EXPECT_FALSE(loader().refresh());
    // The other host was reached and answered 200, yet nothing was taken from it.
    EXPECT_TRUE(paths().contains("/moved.json"));
    EXPECT_FALSE(QFile::exists(loader().bodyPath()));

    // A redirect on the same host is followed.
    now = now.addDays(1);
    answer(kCurrent, {302, {{"Location", server.url(QStringLiteral("/moved.json")).toEncoded()}}, {}});
    // With a same-host redirect the feed is accepted, yet meta.url records the configured endpoint
    // rather than the address it moved to.
    EXPECT_TRUE(loader().refresh());
    EXPECT_EQ(storedMeta(loader()).url, server.url(kCurrent).toString(QUrl::FullyEncoded));
}

TEST_F(LoaderTest, OnlyPlainShortHeadersAreStored)
{
    const QByteArray body = feedOf(1).encode();
    // Each case pairs an ETag sent by current with what should be stored. Up to 200 printable
    // ASCII characters are kept. 201 characters, non-ASCII bytes or a tab leave etag empty without
    // refusing the feed.
    const std::pair<QByteArray, std::optional<QString>> cases[] = {
        {"\"v2\"", QStringLiteral("\"v2\"")},
        {QByteArray(200, 'e'), QString(200, u'e')},
        {QByteArray(201, 'e'), std::nullopt},
        {"\"caf\xC3\xA9\"", std::nullopt},
        {"a\tb", std::nullopt},
    };
    for (const auto &[etag, stored] : cases) {
        answer(kCurrent, ok(body, {{"ETag", etag}}));
        ASSERT_TRUE(loader().refresh());
        EXPECT_EQ(storedMeta(loader()).etag, stored) << etag.toStdString();
        // Moves a day on so that the next fresh loader is due.
        now = now.addDays(1);
    }
    HttpResponse response;
    response.headers = {{"etag", ""}};
    // A header that is present with an empty value counts as absent.
    EXPECT_FALSE(MoreAppsLoader::headerValue("ETag", response));
}

TEST_F(LoaderTest, BadBodiesAndSilentServersFailTheEndpoint)
{
    // An overall limit of 2.5 s for each exchange.
    const MoreAppsLoader l = loader(2500);
    // 300000 bytes is over the validator's 262144-byte limit, and legacy's body stops mid-JSON, so
    // both endpoints fail and no body is stored.
    answer(kCurrent, ok(QByteArray(300000, ' ')));
    answer(kLegacy, ok(QByteArray("{\"schema\":1,\"apps\":[{\"id\":\"x\"")));
    EXPECT_FALSE(l.refresh());
    EXPECT_FALSE(QFile::exists(l.bodyPath()));

    now = now.addDays(1);
    // Current now answers with the response flag that the timeout test uses for a silent server.
    // The 2500 ms limit ends that exchange, and legacy's feed is returned.
    answer(kCurrent, Response{200, {}, {}, true});
    answer(kLegacy, ok(feedOf(1).encode()));
    EXPECT_TRUE(l.refresh());
}

TEST_F(LoaderTest, AConnectionBrokenMidBodyFailsTheEndpoint)
{
    // What arrived before the break is a valid catalogue; the spaces after it never came.
    const QByteArray valid = feedOf(2).encode();
    Response broken = ok(valid + QByteArray(4096, ' '));
    // The connection breaks right after a body that would pass on its own. The loader must still
    // treat the transfer as failed and move on to legacy.
    broken.cutAfter = valid.size();
    answer(kCurrent, broken);
    answer(kLegacy, {500, {}, {}});
    EXPECT_FALSE(loader().refresh());
    EXPECT_EQ(paths(), (QList<QByteArray>{kCurrent.toUtf8(), kLegacy.toUtf8()}));
    EXPECT_FALSE(QFile::exists(loader().bodyPath()));
}

TEST_F(LoaderTest, ABodyThatCannotBeStoredIsReturnedAndTheOldValidatorsKept)
{
    const MoreAppsLoader l = loader();
    seedCache(l, kCurrent, feedOf(1).encode());
    // The seeded validators and URL, kept to compare against after the refresh.
    const MoreAppsLoader::Meta before = storedMeta(l);
    // A folder where the body goes: the folder is there, the body cannot be written.
    QFile::remove(l.bodyPath());
    ASSERT_TRUE(QDir().mkpath(l.bodyPath()));
    answer(kCurrent, ok(feedOf(3).encode(), {{"ETag", "\"v2\""}, {"Last-Modified", "Tue, 05 May 2026 08:00:00 GMT"}}));

    // The new feed is still returned, but only checkedAt moves. The stored ETag, Last-Modified and
    // URL stay the seeded ones.
    const auto feed = l.refresh();
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->apps.size(), 3u);
    MoreAppsLoader::Meta expected = before;
    expected.checkedAt = now;
    EXPECT_EQ(storedMeta(l), expected);
}

TEST_F(LoaderTest, TheTransportGivesUpOnARequestThatStaysSilentPastItsTimeout)
{
    answer(kCurrent, Response{200, {}, {}, true});
    // The request's own transfer timeout is 300 ms, far below the transport's 90 s overall limit.
    const HttpRequest request{server.url(kCurrent), {}, 300};
    // The whole exchange may take 90 s: only the request's own time-out ends it well before.
    const HttpTransport transport = qtHttpTransport(90000, MoreAppsValidator::maxBodyBytes, Server::clientConfiguration());
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(transport(request));
    // Finishing under 45 s, half the overall limit, shows that the per-request limit ended the
    // silent exchange.
    EXPECT_LT(clock.elapsed(), 45000);
}

// What the program uses: the client in the build's fetch helper, which trusts the test authority
// besides the system's in test builds.
TEST_F(LoaderTest, TheStandardTransportIsTheClientInTheFetchHelper)
{
#ifndef VORELO_UPDATE_TESTING
    GTEST_SKIP() << "only test builds name the build's helper (VORELO_UPDATE_TESTING)";
#endif
    // Points the default transport at the build's helper and at the test authority written below;
    // the authority variable is cleared right after refresh.
    qputenv("VORELO_TEST_FETCH_HELPER", VORELO_FETCH_HELPER);
    const QString authority = QString::fromStdString((home.root() / "authority.pem").string());
    write(authority, Server::authorityPem());
    qputenv("VORELO_TEST_UPDATE_CA", QFile::encodeName(authority));
    MoreAppsLoader l = loader();
    // Swaps the fixture's Qt transport for the program's default one, so this request goes through
    // the helper.
    l.transport = MoreAppsLoader::defaultTransport();
    answer(kCurrent, ok(feedOf(2).encode(), {{"ETag", "\"m\""}}));
    const auto feed = l.refresh();
    qunsetenv("VORELO_TEST_UPDATE_CA");
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->apps.size(), 2u);
    EXPECT_EQ(storedMeta(l).etag, QStringLiteral("\"m\""));
}

TEST_F(LoaderTest, AFolderThatCannotBeMadeStillGivesTheFeed)
{
    MoreAppsLoader l = loader();
    // A plain file where a folder is needed, so the cache folder beneath it cannot be made.
    write(QString::fromStdString((home.root() / "plain-file").string()), "x");
    l.cacheDirectory = QString::fromStdString((home.root() / "plain-file/MoreApps").string());
    answer(kCurrent, ok(feedOf(2).encode()));
    // The feed still comes back from the network, and neither body nor meta is written.
    const auto feed = l.refresh();
    ASSERT_TRUE(feed);
    EXPECT_EQ(feed->apps.size(), 2u);
    EXPECT_FALSE(QFile::exists(l.bodyPath()));
    EXPECT_FALSE(QFile::exists(l.metaPath()));
}

TEST_F(LoaderTest, LocalSourcesFallBackInOrder)
{
    MoreAppsLoader l = loader();
    const QByteArray bundled = feedOf(1, QStringLiteral("built")).encode();
    // Bundled data is a one-entry feed built apart from the cached ones, and the returned source
    // tells which one loaded.
    l.bundled = [bundled] { return bundled; };
    // No cached body yet, so the bundled data is used.
    EXPECT_EQ(l.loadLocal().second, MoreAppsSource::bundled);

    write(l.bodyPath(), feedOf(2).encode());
    // A valid cached body wins over bundled data.
    EXPECT_EQ(l.loadLocal().second, MoreAppsSource::cache);
    // Bytes that are not JSON, and then a cached feed of 201 entries, both fall back to bundled.
    write(l.bodyPath(), QByteArray("\x00\xff garbage", 10));
    EXPECT_EQ(l.loadLocal().second, MoreAppsSource::bundled);
    write(l.bodyPath(), feedOf(201).encode());
    EXPECT_EQ(l.loadLocal().second, MoreAppsSource::bundled);

    // When bundled data also fails validation, there is no feed and the source is none.
    l.bundled = [] { return QByteArray("{}"); };
    EXPECT_EQ(l.loadLocal(), std::make_pair(std::optional<MoreAppsFeed>(), MoreAppsSource::none));
}

// The loader's side of each exchange, with a transport that answers as told.
TEST(MoreAppsLoaderFetch, RequestAndFinalAddress)
{
    // The transport lambda records the request and reports finalURL as the address the exchange
    // ended on; no network is used.
    const QUrl endpoint(QStringLiteral("https://feeds.example/more-apps-2.json"));
    const QByteArray body = feedOf(1).encode();
    HttpRequest sent;
    QUrl finalURL;
    MoreAppsLoader l{{}, QString(), {}, {}, [&](const HttpRequest &request) -> std::optional<HttpExchange> {
                         sent = request;
                         return HttpExchange{body, HttpResponse{200, finalURL, {}}};
                     }};
    MoreAppsLoader::Meta meta;
    meta.etag = QStringLiteral("\"e\"");

    finalURL = endpoint;
    // With the last argument true and a stored ETag, the request carries If-None-Match. Accept and
    // the 5000 ms transfer timeout are set as well.
    EXPECT_TRUE(std::holds_alternative<MoreAppsLoader::Fetched>(l.fetch({endpoint, 200}, meta, true)));
    EXPECT_EQ(sent.url, endpoint);
    EXPECT_EQ(sent.transferTimeoutMs, 5000);
    EXPECT_EQ(sent.header("Accept"), "application/json");
    EXPECT_EQ(sent.header("If-None-Match"), "\"e\"");

    // Final addresses on the endpoint's host in any letter case, or no address at all, are
    // accepted. Another scheme or another host is refused.
    const std::pair<QString, bool> finals[] = {
        {QStringLiteral("https://feeds.example/moved.json"), true},
        {QStringLiteral("https://FEEDS.example/x"), true},
        {QString(), true}, // no address reported: nothing to check
        {QStringLiteral("http://feeds.example/more-apps-2.json"), false},
        {QStringLiteral("ftp://feeds.example/more-apps-2.json"), false},
        {QStringLiteral("https://other.example/more-apps-2.json"), false},
        {QStringLiteral("file:///more-apps-2.json"), false},
    };
    for (const auto &[address, accepted] : finals) {
        finalURL = QUrl(address);
        EXPECT_EQ(std::holds_alternative<MoreAppsLoader::Fetched>(l.fetch({endpoint, 200}, meta, false)), accepted)
            << address.toStdString();
    }
}

TEST(MoreAppsLoaderMeta, RecordForm)
{
    MoreAppsLoader::Meta meta;
    // checkedAt is encoded as seconds from the loader's reference instant; one minute after it
    // gives 60.0. Members come out in key order, and absent ones are left out.
    meta.checkedAt = QDateTime(QDate(2001, 1, 1), QTime(0, 1), Qt::UTC);
    meta.etag = QStringLiteral("\"x\"");
    EXPECT_EQ(meta.encode(), QByteArray(R"({"checkedAt":60.0,"etag":"\"x\""})"));
    EXPECT_EQ(MoreAppsLoader::Meta::decode(meta.encode()), meta);

    // Nulls and unknown members decode. A wrongly typed member, a non-object, an empty body, or a
    // checkedAt of 1e300 seconds make decode give nothing.
    const std::pair<const char *, bool> cases[] = {
        {"{}", true}, {R"({"etag":null,"checkedAt":null})", true}, {R"({"checkedAt":1.5e9,"other":1})", true},
        {R"({"etag":1})", false}, {R"({"checkedAt":"now"})", false}, {"[]", false}, {"", false}, {R"({"checkedAt":1e300})", false},
    };
    for (const auto &[json, decodes] : cases)
        EXPECT_EQ(MoreAppsLoader::Meta::decode(QByteArray(json)).has_value(), decodes) << json;
}

TEST(MoreAppsLoaderStatics, EndpointsSourcesAndCacheFolder)
{
    vorelo::testing::TempHome home;
    // Exactly two default feeds, current with a largest count of 200 ahead of legacy with 60, both
    // on the maker site over HTTPS.
    const auto &feeds = MoreAppsFeedSource::defaultFeeds();
    ASSERT_EQ(feeds.size(), 2u);
    EXPECT_EQ(feeds[0], (MoreAppsFeedSource{QUrl("https://" + MoreAppsHosts::makerSite() + "/mac/more-apps-2.json"), 200}));
    EXPECT_EQ(feeds[1], (MoreAppsFeedSource{QUrl("https://" + MoreAppsHosts::makerSite() + "/mac/more-apps.json"), 60}));
    EXPECT_EQ(MoreAppsLoader{}.primaryURL(), MoreAppsFeedSource::currentURL());
    // The default cache folder is the app id's folder under the cache home, with MoreApps inside.
    EXPECT_EQ(MoreAppsLoader::defaultCacheDirectory(),
              QString::fromStdString((home.cacheHome() / VORELO_TEST_APP_ID / "MoreApps").string()));
    // Each source survives a round trip through its raw value. Names are case-sensitive, so
    // Network is refused.
    for (const auto source : {MoreAppsSource::network, MoreAppsSource::cache, MoreAppsSource::bundled, MoreAppsSource::none})
        EXPECT_EQ(moreAppsSource(rawValue(source)), source);
    EXPECT_FALSE(moreAppsSource(QStringLiteral("Network")));
    // Space and tilde, the two ends of printable ASCII, pass; an accented letter does not.
    EXPECT_TRUE(MoreAppsLoader::hasNonPrintableASCII(QStringLiteral("a\u00e9")));
    EXPECT_FALSE(MoreAppsLoader::hasNonPrintableASCII(QStringLiteral(" ~")));
}

} // namespace
} // namespace bramble::testing
