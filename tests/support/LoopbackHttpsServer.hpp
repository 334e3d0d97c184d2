#pragma once
#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSslConfiguration>
#include <QUrl>
#include <functional>
#include <memory>

namespace vorelo::testing {

// A small HTTP/1.1 server on 127.0.0.1 for tests, with TLS from TestCertificate (or plain HTTP when
// asked, for redirect-to-http cases). It runs on a thread of its own, so it answers while the test's
// thread blocks or another process (an installed program) connects. One request per connection.
class LoopbackHttpsServer {
public:
    struct Request {
        QByteArray method;
        QByteArray path; // with the query, as sent
        QMap<QByteArray, QByteArray> headers; // names in lower case
        QByteArray body;
        QByteArray header(const QByteArray &name) const { return headers.value(name.toLower()); }
    };
    struct Response {
        int status = 200;
        QList<QPair<QByteArray, QByteArray>> headers;
        QByteArray body;
        bool noAnswer = false; // read the request, then keep the connection open and say nothing
        // Send the head (its Content-Length for the whole body) and only this many bytes of the
        // body, then close: a connection that breaks mid-body. Negative: the whole answer.
        qsizetype cutAfter = -1;
    };
    // Called on the server's thread: guard what it shares with the test.
    using Handler = std::function<Response(const Request &)>;

    enum class Scheme { https, http };

    explicit LoopbackHttpsServer(Handler handler, Scheme scheme = Scheme::https);
    ~LoopbackHttpsServer();
    LoopbackHttpsServer(const LoopbackHttpsServer &) = delete;
    LoopbackHttpsServer &operator=(const LoopbackHttpsServer &) = delete;

    quint16 port() const;
    // https://127.0.0.1:<port><path> (http:// for Scheme::http).
    QUrl url(const QString &path) const;
    void setHandler(Handler handler);
    // Every request answered or held so far, in arrival order.
    QList<Request> requests() const;

    // A client configuration that trusts the test authority and nothing else.
    static QSslConfiguration clientConfiguration();
    // The test authority as PEM, for a separate process that must trust it.
    static QByteArray authorityPem();

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace vorelo::testing
