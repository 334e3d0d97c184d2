#include "tests/support/LoopbackHttpsServer.hpp"
#include "tests/support/TestCertificate.hpp"

#include <QHostAddress>
#include <QMutex>
#include <QPointer>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <stdexcept>

namespace vorelo::testing {

namespace {

// Reason phrase for the status line. Codes not listed here are sent with the word Status.
QByteArray reason(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 410: return "Gone";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Reads one request from a socket and answers it; lives on the server's thread.
class Connection : public QObject {
public:
    Connection(QTcpSocket *socket, std::function<LoopbackHttpsServer::Response(const LoopbackHttpsServer::Request &)> respond)
        : socket_(socket), respond_(std::move(respond))
    {
        // The connection owns the socket, and a closed socket deletes the connection, so each
        // finished exchange frees both.
        socket_->setParent(this);
        connect(socket_, &QTcpSocket::readyRead, this, [this] { read(); });
        connect(socket_, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        if (auto *ssl = qobject_cast<QSslSocket *>(socket_))
            connect(ssl, &QSslSocket::sslErrors, this, [this] { socket_->abort(); });
    }

private:
    void read()
    {
        // One request per connection: once an answer is sent or a noAnswer is held, later bytes
        // are ignored.
        if (answered_)
            return;
        buffer_ += socket_->readAll();
        // A request above 1 MiB (1 << 20 bytes) is aborted rather than buffered further.
        if (buffer_.size() > 1 << 20) {
            socket_->abort();
            return;
        }
        const qsizetype end = buffer_.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        LoopbackHttpsServer::Request request;
        // Lines are split on \n and trimmed, which also drops each \r. "GET /a?b=1 HTTP/1.1" gives
        // method GET and path /a?b=1. A repeated header keeps its last value.
        const QList<QByteArray> lines = buffer_.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        request.method = first.value(0);
        request.path = first.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // A missing Content-Length reads as 0. The body starts 4 bytes after the head, so with the
        // head ending at 50 and a length of 10, the buffer must hold 64 bytes before an answer is
        // made.
        const qsizetype length = request.header("content-length").toLongLong();
        if (buffer_.size() - end - 4 < length)
            return;
        request.body = buffer_.mid(end + 4, length);
        answered_ = true;
        const LoopbackHttpsServer::Response response = respond_(request);
        if (response.noAnswer)
            return;
        QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reason(response.status) + "\r\n";
        bool hasLength = false;
        for (const auto &[name, value] : response.headers) {
            out += name + ": " + value + "\r\n";
            hasLength = hasLength || name.toLower() == "content-length";
        }
        const bool bodyless = request.method == "HEAD" || response.status == 304 || response.status == 204;
        // Content-Length is added only when the handler gave none and the answer may carry a body
        // (not HEAD, 204 or 304). It counts the whole body even when cutAfter sends less: 4000
        // announced, 1000 written.
        if (!hasLength && !bodyless)
            out += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n";
        if (!bodyless)
            out += response.cutAfter >= 0 ? response.body.left(response.cutAfter) : response.body;
        socket_->write(out);
        socket_->disconnectFromHost();
    }

    QTcpSocket *socket_;
    std::function<LoopbackHttpsServer::Response(const LoopbackHttpsServer::Request &)> respond_;
    QByteArray buffer_;
    bool answered_ = false;
};

class Listener : public QTcpServer {
public:
    Listener(LoopbackHttpsServer::Scheme scheme,
             std::function<LoopbackHttpsServer::Response(const LoopbackHttpsServer::Request &)> respond)
        : scheme_(scheme), respond_(std::move(respond))
    {
    }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        if (scheme_ == LoopbackHttpsServer::Scheme::http) {
            auto *socket = new QTcpSocket;
            socket->setSocketDescriptor(descriptor);
            (new Connection(socket, respond_))->setParent(this);
            return;
        }
        const TestCertificate &certificate = TestCertificate::shared();
        auto *socket = new QSslSocket;
        socket->setSocketDescriptor(descriptor);
        socket->setLocalCertificate(certificate.server);
        socket->setPrivateKey(certificate.serverKey);
        socket->setPeerVerifyMode(QSslSocket::VerifyNone);
        (new Connection(socket, respond_))->setParent(this);
        socket->startServerEncryption();
    }

private:
    LoopbackHttpsServer::Scheme scheme_;
    std::function<LoopbackHttpsServer::Response(const LoopbackHttpsServer::Request &)> respond_;
};

} // namespace

struct LoopbackHttpsServer::Private {
    Scheme scheme;
    mutable QMutex mutex;
    Handler handler;
    QList<Request> requests;
    QThread thread;
    Listener *listener = nullptr; // lives on `thread`
    quint16 port = 0;

    // The handler is copied under the lock and called after the lock is released, so a handler may
    // call setHandler or requests() without deadlocking. The request is recorded even when no
    // handler is set, and the answer is then 404.
    Response respond(const Request &request)
    {
        Handler current;
        {
            QMutexLocker lock(&mutex);
            requests.append(request);
            current = handler;
        }
        return current ? current(request) : Response{404, {}, {}, false};
    }
};

LoopbackHttpsServer::LoopbackHttpsServer(Handler handler, Scheme scheme) : d(std::make_unique<Private>())
{
    d->scheme = scheme;
    d->handler = std::move(handler);
    TestCertificate::shared(); // made here, not on the first connection
    d->thread.start();
    // Made and bound on its own thread so its sockets belong there.
    auto *context = new QObject;
    // A throwaway object on the server thread gives the blocking call a target there. The lambda
    // runs on that thread while the constructor waits, then deletes the object.
    context->moveToThread(&d->thread);
    QMetaObject::invokeMethod(
        context,
        [this, context] {
            d->listener = new Listener(d->scheme, [this](const Request &r) { return d->respond(r); });
            // Port 0 lets the system choose a free port. A failed listen leaves serverPort() at 0,
            // which the check below turns into an exception.
            d->listener->listen(QHostAddress::LocalHost, 0);
            d->port = d->listener->serverPort();
            delete context;
        },
        Qt::BlockingQueuedConnection);
    if (d->port == 0)
        throw std::runtime_error("loopback server: cannot listen on 127.0.0.1");
}

LoopbackHttpsServer::~LoopbackHttpsServer()
{
    if (d->listener) {
        Listener *listener = d->listener;
        QMetaObject::invokeMethod(
            listener,
            [listener] {
                // Open connections are the listener's children and end with it.
                listener->close();
                delete listener;
            },
            Qt::BlockingQueuedConnection);
    }
    d->thread.quit();
    d->thread.wait();
}

quint16 LoopbackHttpsServer::port() const { return d->port; }

QUrl LoopbackHttpsServer::url(const QString &path) const
{
    const QString scheme = d->scheme == Scheme::https ? QStringLiteral("https") : QStringLiteral("http");
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3").arg(scheme).arg(d->port).arg(path));
}

void LoopbackHttpsServer::setHandler(Handler handler)
{
    QMutexLocker lock(&d->mutex);
    d->handler = std::move(handler);
}

QList<LoopbackHttpsServer::Request> LoopbackHttpsServer::requests() const
{
    QMutexLocker lock(&d->mutex);
    return d->requests;
}

QSslConfiguration LoopbackHttpsServer::clientConfiguration()
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    // The CA list is replaced, not extended, so this configuration trusts none of the system's
    // authorities.
    configuration.setCaCertificates({TestCertificate::shared().authority});
    return configuration;
}

QByteArray LoopbackHttpsServer::authorityPem() { return TestCertificate::shared().authorityPem(); }

} // namespace vorelo::testing
