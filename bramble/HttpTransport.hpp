#pragma once
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace bramble {

// One GET. Every transport sends it without cookies and without an HTTP cache, always from the network.
struct HttpRequest {
    QUrl url;
    // Sent as given.
    QList<std::pair<QByteArray, QByteArray>> headers;
    // No data for this long ends the exchange; 0: no such limit.
    int transferTimeoutMs = 0;

    std::optional<QByteArray> header(const QByteArray &name) const;
};

// What came back from an HTTP server.
struct HttpResponse {
    int status = 0;
    // The final address, after redirects.
    QUrl url;
    QList<std::pair<QByteArray, QByteArray>> headers;

    // A header's value by name, compared without case; absent when it was not sent.
    std::optional<QByteArray> header(const QByteArray &name) const;
};

struct HttpExchange {
    QByteArray body;
    // Absent when the answer was not HTTP.
    std::optional<HttpResponse> response;
};

// One network exchange; absent when it failed (no connection, a refused certificate, a time-out, a
// connection that broke before the whole body came).
// Called on a worker thread and blocks it until the exchange ends.
using HttpTransport = std::function<std::optional<HttpExchange>(const HttpRequest &request)>;

// The package's HTTPS client. The program's is the fetch helper's (HelperHttpClient.hpp), so that
// Qt Network and what it loads stay out of the program; the helper runs qtHttpExchange.
class HttpClient {
public:
    virtual ~HttpClient() = default;
    // Redirects followed (never from https to http), the request's transfer time-out and a
    // whole-exchange time-out. A body longer than maxBodyBytes is cut after maxBodyBytes + 1 bytes,
    // so whoever reads it sees that it was too long without the server filling memory. Gives up
    // early when the application is quitting. Any thread.
    virtual std::optional<HttpExchange> exchange(const HttpRequest &request, int overallTimeoutMs,
                                                 qsizetype maxBodyBytes) const = 0;
};

// A transport through a client.
HttpTransport clientHttpTransport(std::shared_ptr<const HttpClient> client, int overallTimeoutMs, qsizetype maxBodyBytes);

} // namespace bramble
