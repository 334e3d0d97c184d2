/*
 * Runs one HTTPS GET and sends its body to a device or into memory while holding it to origin,
 * status and size rules. The constructor builds the request and wires up the reply's signals.
 * read() takes each chunk and counts it against maxBytes_. finish() is the one exit: it sets
 * done_, stops the deadline, cuts the reply off and aborts it, then emits finished. done_ is
 * checked on every path, the destructor included, so finished is emitted at most once.
 */
#include "updates/SecureFetch.hpp"

#include "updates/ReleaseFeed.hpp"

#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace vorelo::updates {

SecureFetch::SecureFetch(QNetworkAccessManager &network, const QUrl &url, const Rules &rules, qint64 maxBytes,
                         QIODevice *sink, QObject *parent)
    : QObject(parent), origin_(rules.origin), sink_(sink), maxBytes_(maxBytes)
{
    if (!sameSecureOrigin(url, origin_)) {
        // Refused before any request. The report is queued so the caller can connect to finished
        // after construction; reply_ stays null.
        QTimer::singleShot(0, this, [this, url] { finish(QStringLiteral("%1 is not on the feed's host").arg(url.toString())); });
        return;
    }
    QNetworkRequest request(url);
    request.setSslConfiguration(rules.tls);
    // Qt follows at most five redirects, and only to the same origin. The final address is checked
    // again when the reply finishes.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    request.setMaximumRedirectsAllowed(5);
    // The cache is neither read nor written, so every answer comes from the server.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    request.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    // A transfer that stalls for this long is aborted by Qt with OperationCanceledError, which the
    // finished handler reports as "timed out".
    request.setTransferTimeout(rules.stallTimeoutMs);
    reply_ = network.get(request);
    reply_->setParent(this);
    // Read as it arrives, so the bound holds before the whole answer is in memory.
    reply_->setReadBufferSize(256 * 1024);
    connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
        const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status >= 300 && status < 400)
            return; // a redirect, followed by Qt under the policy above
        const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
        // A declared length over the limit fails before any body arrives. For example, maxBytes of
        // 1 MiB and a Content-Length of 2 MiB end the fetch here.
        if (status == 200 && length.isValid() && length.toLongLong() > maxBytes_)
            finish(QStringLiteral("the answer is larger than %1 bytes").arg(maxBytes_));
    });
    connect(reply_, &QNetworkReply::readyRead, this, &SecureFetch::read);
    connect(reply_, &QNetworkReply::finished, this, [this] {
        if (done_)
            return;
        // Drains whatever is still buffered before the outcome is judged; read() may itself finish
        // the fetch on size or write errors.
        read();
        if (done_)
            return;
        const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply_->error() != QNetworkReply::NoError)
            finish(reply_->error() == QNetworkReply::OperationCanceledError ? QStringLiteral("timed out")
                                                                             : reply_->errorString());
        else if (!sameSecureOrigin(reply_->url(), origin_))
            finish(QStringLiteral("redirected away from the feed's host"));
        else if (status != 200)
            finish(QStringLiteral("the server answered %1").arg(status));
        else
            finish({});
    });
    // Without a total limit only the stall timeout applies, so a slow but steady download can run
    // indefinitely.
    if (rules.totalTimeoutMs > 0) {
        deadline_ = new QTimer(this);
        deadline_->setSingleShot(true);
        connect(deadline_, &QTimer::timeout, this, [this] { finish(QStringLiteral("timed out")); });
        deadline_->start(rules.totalTimeoutMs);
    }
}

SecureFetch::~SecureFetch()
{
    // Setting done_ first means that aborting the reply here cannot lead to finish() or to an
    // emission during destruction.
    done_ = true;
    if (reply_)
        reply_->abort();
}

void SecureFetch::abort()
{
    finish(QStringLiteral("cancelled"));
}

void SecureFetch::read()
{
    if (done_ || !reply_)
        return;
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Only the body of a 200 answer counts toward the limit and reaches the sink.
    if (status != 200) {
        reply_->readAll(); // a redirect's or an error page's body is not ours
        return;
    }
    const QByteArray chunk = reply_->readAll();
    if (chunk.isEmpty())
        return;
    total_ += chunk.size();
    // The total is checked before the write, so a chunk that crosses the limit is never stored.
    if (total_ > maxBytes_) {
        finish(QStringLiteral("the answer is larger than %1 bytes").arg(maxBytes_));
        return;
    }
    if (sink_) {
        if (sink_->write(chunk) != chunk.size()) {
            finish(QStringLiteral("cannot write the download: %1").arg(sink_->errorString()));
            return;
        }
    } else {
        body_ += chunk;
    }
    emit received(quint64(chunk.size()));
}

void SecureFetch::finish(const QString &error)
{
    if (done_)
        return;
    done_ = true;
    if (deadline_)
        deadline_->stop();
    if (reply_) {
        // Disconnecting before the abort keeps the reply's own finished signal from running the
        // handler again.
        reply_->disconnect(this);
        reply_->abort();
    }
    emit finished(error);
}

} // namespace vorelo::updates
