#pragma once
#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QUrl>
#include <functional>
#include <optional>
#include <utility>

namespace bramble {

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
using HttpTransport = std::function<std::optional<HttpExchange>(const QNetworkRequest &request)>;

// Qt Network in the calling thread: redirects followed (never from https to http), no cookies, no
// HTTP cache, the request's transfer time-out, and a whole-exchange time-out. A body longer than
// maxBodyBytes is cut after maxBodyBytes + 1 bytes, so whoever reads it sees that it was too long
// without the server filling memory. Gives up early when the application is quitting.
HttpTransport qtHttpTransport(int overallTimeoutMs, qsizetype maxBodyBytes,
                              QSslConfiguration tls = QSslConfiguration::defaultConfiguration());

} // namespace bramble
