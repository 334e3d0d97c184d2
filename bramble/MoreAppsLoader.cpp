/*
 * Implements the catalogue loader's local reads and its daily network refresh. Local reads load
 * the cached body, else the bundled copy, each size-bounded and validated. refresh() checks the
 * meta file's checkedAt stamp and writes a new stamp before any request. It then tries each feed
 * in order, sending the stored validators only to the endpoint that produced the cached body. The
 * first valid 200 response is written atomically as the body, followed by meta with its
 * validators. fetch() reduces each exchange to NotModified, Failed or Fetched.
 */
#include "bramble/MoreAppsLoader.hpp"

#include "bramble/BrambleResources.hpp"
#include "bramble/HelperHttpClient.hpp"
#include "bramble/MoreAppsValidator.hpp"
#include "platform/bundleinfo/BundleInfo.hpp"
#include "platform/defaults/file/AtomicFile.hpp"
#include "fetch/FetchHelperPath.hpp"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <cmath>
#include <nlohmann/json.hpp>

namespace bramble {

namespace {

using Json = nlohmann::json;

// The stored dates count from the start of 2001, as the meta file always has.
const QDateTime &referenceDate()
{
    // The reference date is fixed in UTC, so stored seconds do not depend on the local time zone.
    static const QDateTime date(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return date;
}

// A stored file is read only up to a size no valid one reaches, so a huge file costs nothing.
std::optional<QByteArray> readBounded(const QString &path, qsizetype limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // It reads one byte past the limit so a caller can tell an oversized file by a size greater
    // than the limit.
    QByteArray data = file.read(limit + 1);
    if (file.error() != QFile::NoError)
        return std::nullopt;
    return data;
}

// The largest meta file accepted, in bytes.
constexpr qsizetype kMaxMetaBytes = 16384;
constexpr qsizetype kMaxHeaderLength = 200;
// Stored and bundled copies may list up to 200 entries, whichever feed they came from.
constexpr qint64 kCacheMaxApps = 200;

// A stored or bundled list: nothing when it is missing or fails validation.
std::optional<MoreAppsFeed> decodeStored(const std::optional<QByteArray> &body)
{
    if (!body)
        return std::nullopt;
    try {
        // The validator throws MoreAppsError on any body it rejects; here that only means there is
        // no stored feed.
        return MoreAppsValidator::decode(*body, kCacheMaxApps);
    } catch (const MoreAppsError &) {
        return std::nullopt;
    }
}

} // namespace

QByteArray MoreAppsLoader::Meta::encode() const
{
    Json json = Json::object();
    if (etag)
        json["etag"] = etag->toStdString();
    if (lastModified)
        json["lastModified"] = lastModified->toStdString();
    // For example, 2001-01-02 00:00 UTC is stored as 86400.0.
    if (checkedAt)
        json["checkedAt"] = double(referenceDate().msecsTo(*checkedAt)) / 1000.0;
    if (url)
        json["url"] = url->toStdString();
    return QByteArray::fromStdString(json.dump(-1, ' ', false, Json::error_handler_t::replace));
}

std::optional<MoreAppsLoader::Meta> MoreAppsLoader::Meta::decode(const QByteArray &data)
{
    // Parsing without exceptions marks bad input as discarded rather than throwing.
    const Json json = Json::parse(data.begin(), data.end(), nullptr, false);
    if (json.is_discarded() || !json.is_object())
        return std::nullopt;
    Meta meta;
    bool ok = true;
    const auto stringAt = [&](const char *key) -> std::optional<QString> {
        const auto it = json.find(key);
        // An explicit null counts the same as a missing member.
        if (it == json.end() || it->is_null())
            return std::nullopt;
        // A wrong type fails the whole record through ok, which is checked once all members have
        // been read.
        if (!it->is_string()) {
            ok = false;
            return std::nullopt;
        }
        return QString::fromStdString(it->get<std::string>());
    };
    meta.etag = stringAt("etag");
    meta.lastModified = stringAt("lastModified");
    meta.url = stringAt("url");
    if (const auto it = json.find("checkedAt"); it != json.end() && !it->is_null()) {
        // A non-number becomes NaN, so the check below rejects it along with infinities.
        const double seconds = it->is_number() ? it->get<double>() : NAN;
        // Beyond a few thousand years either way a stamp is nonsense, not a date.
        if (!std::isfinite(seconds) || std::abs(seconds) > 1e11)
            return std::nullopt;
        // Rounded to whole milliseconds; 86400.0004 seconds becomes 86,400,000 ms.
        meta.checkedAt = referenceDate().addMSecs(qint64(std::llround(seconds * 1000.0)));
    }
    if (!ok)
        return std::nullopt;
    return meta;
}

QString MoreAppsLoader::defaultCacheDirectory()
{
    QString caches = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (caches.isEmpty())
        caches = QDir::tempPath();
    QString identifier = vorelo::bundleString(vorelo::mainBundleInfo(), vorelo::bundlekeys::identifier);
    // An id with a slash or a leading dot could lead outside the caches folder, so it falls back
    // to "Bramble", as an empty id does.
    if (identifier.isEmpty() || identifier.contains(u'/') || identifier.startsWith(u'.'))
        identifier = QStringLiteral("Bramble");
    return QDir(caches).filePath(identifier + QStringLiteral("/MoreApps"));
}

std::optional<QByteArray> MoreAppsLoader::bundledFeedData()
{
    return brambleLocalization().resourceBundle().readResource(QStringLiteral("more-apps"), QStringLiteral("json"));
}

HttpTransport MoreAppsLoader::defaultTransport()
{
    // Outside test builds this stays empty.
    QByteArray authorities;
#ifdef VORELO_UPDATE_TESTING
    // Test builds: the end-to-end tests' loopback server and its certificate authority.
    QFile authority(qEnvironmentVariable("VORELO_TEST_UPDATE_CA"));
    if (authority.open(QIODevice::ReadOnly))
        authorities = authority.read(1 << 20);
#endif
    return clientHttpTransport(std::make_shared<const HelperHttpClient>(vorelo::fetch::helperOfThisProgram(), authorities),
                               resourceTimeoutMs, MoreAppsValidator::maxBodyBytes);
}

MoreAppsLoader MoreAppsLoader::standard()
{
    std::vector<MoreAppsFeedSource> feeds = MoreAppsFeedSource::defaultFeeds();
#ifdef VORELO_UPDATE_TESTING
    if (const QString test = qEnvironmentVariable("VORELO_TEST_CATALOGUE_FEED"); !test.isEmpty())
        feeds = {{QUrl(test), 200}};
#endif
    // Members are initialized in declaration order: feeds, cache folder, bundled reader, clock,
    // transport.
    return {std::move(feeds), defaultCacheDirectory(), &bundledFeedData, [] { return QDateTime::currentDateTimeUtc(); },
            defaultTransport()};
}

QString MoreAppsLoader::bodyPath() const
{
    return QDir(cacheDirectory).filePath(bodyFileName);
}

QString MoreAppsLoader::metaPath() const
{
    return QDir(cacheDirectory).filePath(metaFileName);
}

QUrl MoreAppsLoader::primaryURL() const
{
    // With no feeds configured, the current endpoint is used.
    return feeds.empty() ? MoreAppsFeedSource::defaultURL() : feeds.front().url;
}

std::optional<MoreAppsFeed> MoreAppsLoader::cachedFeed() const
{
    return decodeStored(readBounded(bodyPath(), MoreAppsValidator::maxBodyBytes));
}

std::optional<MoreAppsFeed> MoreAppsLoader::bundledFeed() const
{
    // A loader without a bundled reader has no built-in feed.
    return decodeStored(bundled ? bundled() : std::nullopt);
}

std::pair<std::optional<MoreAppsFeed>, MoreAppsSource> MoreAppsLoader::loadLocal() const
{
    // A valid cache wins over the bundled copy.
    if (auto feed = cachedFeed())
        return {std::move(feed), MoreAppsSource::cache};
    if (auto feed = bundledFeed())
        return {std::move(feed), MoreAppsSource::bundled};
    return {std::nullopt, MoreAppsSource::none};
}

std::optional<MoreAppsLoader::Meta> MoreAppsLoader::readMeta() const
{
    const auto data = readBounded(metaPath(), kMaxMetaBytes);
    // The read stops one byte past the bound, so a larger size means the file exceeds it.
    if (!data || data->size() > kMaxMetaBytes)
        return std::nullopt;
    return Meta::decode(*data);
}

void MoreAppsLoader::saveMeta(const Meta &meta) const
{
    // The folder is created first because the atomic replace writes into it.
    QDir().mkpath(cacheDirectory);
    vorelo::replaceFileAtomically(metaPath(), meta.encode());
}

bool MoreAppsLoader::needsRefresh() const
{
    const auto meta = readMeta();
    if (!meta || !meta->checkedAt)
        return true;
    // For example, a stamp from 23 hours ago gives 82,800,000 ms, which is under 86,400,000, so no
    // refresh is due.
    const qint64 ageMs = meta->checkedAt->msecsTo(now());
    // A stamp in the future counts as due, so a clock set back cannot stop refreshes.
    return ageMs >= refreshIntervalSeconds * 1000 || ageMs < 0;
}

std::optional<MoreAppsFeed> MoreAppsLoader::refresh() const
{
    if (!needsRefresh())
        return std::nullopt;
    // Unreadable meta starts empty; otherwise the existing validators and url are kept alongside
    // the new stamp.
    Meta meta = readMeta().value_or(Meta{});
    // Stamped before any request, so a failing network is tried again only after a day.
    meta.checkedAt = now();
    saveMeta(meta);
    // Conditional requests need a usable cache, since a 304 leaves the cached body as the only
    // copy.
    const bool hasValidCache = cachedFeed().has_value();

    for (const MoreAppsFeedSource &source : feeds) {
        const QString endpoint = source.url.toString(QUrl::FullyEncoded);
        // Validators go only to the endpoint that sent the cached body, so the legacy feed is
        // never asked with the current feed's ETag.
        const bool conditional = hasValidCache && meta.url == endpoint;
        FetchOutcome outcome = fetch(source, meta, conditional);
        // Not modified ends the refresh; the cache stays current and the list keeps what it shows.
        if (std::holds_alternative<NotModified>(outcome))
            return std::nullopt;
        auto *fetched = std::get_if<Fetched>(&outcome);
        // A failure moves on to the next feed; for example, an error from the current endpoint
        // leads to the legacy one with its 60-entry limit.
        if (!fetched)
            continue;
        // If the body cannot be stored, the feed is still shown but meta is left unchanged, so the
        // old validators stay with the old body.
        if (!QDir().mkpath(cacheDirectory))
            return std::move(fetched->feed);
        if (!vorelo::replaceFileAtomically(bodyPath(), fetched->body))
            return std::move(fetched->feed);
        // The validators belong to the body just stored, and to the endpoint asked, not where a
        // redirect led.
        meta.etag = headerValue("ETag", fetched->response);
        meta.lastModified = headerValue("Last-Modified", fetched->response);
        meta.url = endpoint;
        saveMeta(meta);
        return std::move(fetched->feed);
    }
    return std::nullopt;
}

MoreAppsLoader::FetchOutcome MoreAppsLoader::fetch(const MoreAppsFeedSource &source, const Meta &meta,
                                                   bool conditional) const
{
    // Every transport leaves out cookies and the HTTP cache.
    HttpRequest request{source.url, {{"Accept", "application/json"}}, requestTimeoutMs};
    if (conditional) {
        if (meta.etag)
            request.headers.append({"If-None-Match", meta.etag->toLatin1()});
        if (meta.lastModified)
            request.headers.append({"If-Modified-Since", meta.lastModified->toLatin1()});
    }
    // With no transport, every feed fails.
    if (!transport)
        return Failed{};
    const auto exchange = transport(request);
    if (!exchange || !exchange->response)
        return Failed{};
    const HttpResponse &response = *exchange->response;

    // An empty final URL is accepted; a redirect to plain HTTP or to another host is a failure.
    if (!response.url.isEmpty()) {
        const QString finalHost = response.url.host().toLower();
        const QString endpointHost = source.url.host().toLower();
        if (response.url.scheme() != u"https" || finalHost != endpointHost)
            return Failed{};
    }
    if (response.status == 304)
        return conditional ? FetchOutcome{NotModified{}} : FetchOutcome{Failed{}};
    if (response.status != 200)
        return Failed{};
    try {
        // The feed's own entry limit applies here, so the legacy feed may list at most 60 entries.
        return Fetched{MoreAppsValidator::decode(exchange->body, source.maxApps), exchange->body, response};
    } catch (const MoreAppsError &) {
        return Failed{};
    }
}

std::optional<QString> MoreAppsLoader::headerValue(const QByteArray &name, const HttpResponse &response)
{
    const auto raw = response.header(name);
    if (!raw)
        return std::nullopt;
    const QString value = QString::fromLatin1(*raw);
    // An empty, overlong or non-printable value is not stored, so a later conditional request
    // never sends it back.
    if (value.isEmpty() || value.size() > kMaxHeaderLength || hasNonPrintableASCII(value))
        return std::nullopt;
    return value;
}

bool MoreAppsLoader::hasNonPrintableASCII(const QString &text)
{
    // Code points are compared after UCS-4 conversion, so a surrogate pair counts as one character
    // above 0x7E.
    for (const char32_t c : text.toUcs4())
        if (c < 0x20 || c > 0x7E)
            return true;
    return false;
}

} // namespace bramble
