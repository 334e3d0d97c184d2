#pragma once
#include "bramble/HttpTransport.hpp"
#include "bramble/MoreAppsFeed.hpp"
#include "bramble/MoreAppsFeedSource.hpp"
#include "bramble/MoreAppsSource.hpp"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace bramble {

// Fetches the maker's catalogue at most once a day over HTTPS, keeps the last good body and its
// validators in a cache folder, and reads the copy in the package's resource bundle. A value: the
// two cache files are all it keeps. Any function may run on any thread; refresh() blocks the
// thread it runs on while it talks to the network.
struct MoreAppsLoader {
    using Bundled = std::function<std::optional<QByteArray>()>;
    using Clock = std::function<QDateTime()>;

    // What the cache keeps beside the body: its validators, the endpoint that sent it, and when
    // the network was last tried.
    struct Meta {
        std::optional<QString> etag;
        std::optional<QString> lastModified;
        std::optional<QDateTime> checkedAt;
        std::optional<QString> url;

        bool operator==(const Meta &) const = default;
        // JSON with checkedAt in seconds since 2001-01-01 00:00:00 UTC; absent members left out.
        QByteArray encode() const;
        // Absent when the text is not such a record.
        static std::optional<Meta> decode(const QByteArray &json);
    };

    struct NotModified {};
    struct Failed {};
    struct Fetched {
        MoreAppsFeed feed;
        QByteArray body;
        HttpResponse response;
    };
    using FetchOutcome = std::variant<NotModified, Failed, Fetched>;

    std::vector<MoreAppsFeedSource> feeds;
    QString cacheDirectory;
    Bundled bundled;
    Clock now;
    HttpTransport transport;

    static constexpr int requestTimeoutMs = 5000;
    static constexpr int resourceTimeoutMs = 10000;
    static constexpr qint64 refreshIntervalSeconds = 86400;
    static inline const QString bodyFileName = QStringLiteral("more-apps.json");
    static inline const QString metaFileName = QStringLiteral("more-apps.meta.json");

    // $XDG_CACHE_HOME (or ~/.cache), then the application id (or "Bramble"), then "MoreApps".
    static QString defaultCacheDirectory();
    // The built-in catalogue in the package's resource bundle.
    static std::optional<QByteArray> bundledFeedData();
    // HTTPS through the package's client in the fetch helper, with the catalogue's time-outs, no
    // cookies and no HTTP cache.
    static HttpTransport defaultTransport();
    // The standard loader: the default feeds, cache folder, built-in copy, clock and transport.
    static MoreAppsLoader standard();

    QUrl primaryURL() const;
    std::optional<MoreAppsFeed> cachedFeed() const;
    std::optional<MoreAppsFeed> bundledFeed() const;
    // The cached feed, else the built-in one, else nothing.
    std::pair<std::optional<MoreAppsFeed>, MoreAppsSource> loadLocal() const;
    void saveMeta(const Meta &meta) const;
    bool needsRefresh() const;
    // One network update when due: the new feed, or absent (not due, not modified, failed).
    std::optional<MoreAppsFeed> refresh() const;
    FetchOutcome fetch(const MoreAppsFeedSource &source, const Meta &meta, bool conditional) const;

    // A response header that may be stored: present, not empty, at most 200 printable ASCII characters.
    static std::optional<QString> headerValue(const QByteArray &name, const HttpResponse &response);
    static bool hasNonPrintableASCII(const QString &text);

    QString bodyPath() const;
    QString metaPath() const;

private:
    std::optional<Meta> readMeta() const;
};

} // namespace bramble
