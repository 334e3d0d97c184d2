#include "bramble/QtHttpTransport.hpp"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

namespace bramble {

namespace {

bool quitting()
{
    return !QCoreApplication::instance() || QCoreApplication::closingDown();
}

// The connection failed (refused, reset, closed early, timed out, a broken chunk), as opposed to the
// errors Qt makes of a complete answer of status 400 or more. Qt numbers network errors 1-99 and
// proxy errors 101-199, of which only "proxy authentication required" is an answer.
bool isConnectionError(QNetworkReply::NetworkError error)
{
    const int code = error;
    return (code > 0 && code < 100) || (code > 100 && code < 200 && error != QNetworkReply::ProxyAuthenticationRequiredError)
        || error == QNetworkReply::ProtocolFailure;
}

} // namespace

std::optional<HttpExchange> qtHttpExchange(const HttpRequest &request, int overallTimeoutMs, qsizetype maxBodyBytes,
                                           const QSslConfiguration &tls)
{
    if (quitting())
        return std::nullopt;
    QNetworkAccessManager manager;
    manager.setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);

    QNetworkRequest r(request.url);
    for (const auto &[name, value] : request.headers)
        r.setRawHeader(name, value);
    r.setTransferTimeout(request.transferTimeoutMs);
    r.setSslConfiguration(tls);
    r.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    r.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    r.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);

    QEventLoop loop;
    QNetworkReply *reply = manager.get(r);
    QByteArray body;
    bool timedOut = false;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        body += reply->read(maxBodyBytes + 1 - body.size());
        if (body.size() > maxBodyBytes)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer overall;
    overall.setSingleShot(true);
    QObject::connect(&overall, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        reply->abort();
    });
    overall.start(overallTimeoutMs);
    // The application may quit while a slow server keeps this thread: give up then.
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, &loop, [&] {
        if (quitting())
            reply->abort();
    });
    watch.start(100);
    if (!reply->isFinished())
        loop.exec();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (body.size() <= maxBodyBytes)
        body += reply->read(maxBodyBytes + 1 - body.size());
    const QNetworkReply::NetworkError error = reply->error();
    // Cut here for being too long: whoever reads it sees that it was.
    const bool cutForLength = error == QNetworkReply::OperationCanceledError && body.size() > maxBodyBytes;
    // A connection that breaks after the status line leaves a body that only looks whole.
    const bool complete = error == QNetworkReply::NoError || cutForLength
        || (status.isValid() && status.toInt() >= 400 && !isConnectionError(error));
    std::optional<HttpExchange> out;
    if (!timedOut && complete) {
        out = HttpExchange{body, std::nullopt};
        if (status.isValid())
            out->response = HttpResponse{status.toInt(), reply->url(), reply->rawHeaderPairs()};
    }
    delete reply;
    return out;
}

HttpTransport qtHttpTransport(int overallTimeoutMs, qsizetype maxBodyBytes, QSslConfiguration tls)
{
    return [overallTimeoutMs, maxBodyBytes, tls](const HttpRequest &request) {
        return qtHttpExchange(request, overallTimeoutMs, maxBodyBytes, tls);
    };
}

} // namespace bramble
