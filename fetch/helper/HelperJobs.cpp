// The helper's jobs, on the same code the updater's and the catalogue's tests run: the updater's
// network, signature and archive work (UpdateModule::linked) and the catalogue's HTTPS client.
#include "fetch/helper/HelperJobs.hpp"

#include "bramble/QtHttpTransport.hpp"
#include "fetch/FetchProtocol.hpp"
#include "fetch/helper/HelperOutput.hpp"
#include "updates/UpdateModule.hpp"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSslCertificate>
#include <QThread>
#include <atomic>
#include <unistd.h>

namespace vorelo::fetch {

namespace {

using updates::UpdateModule;

int fail(HelperOutput &out, const QString &why)
{
    // The failure travels inside the result and the exit status stays 0: the helper still answered
    // by the protocol.
    out.result({{QStringLiteral("error"), why}});
    return 0;
}

QString text(const QJsonObject &request, const char *key)
{
    return request.value(QLatin1String(key)).toString();
}

qint64 integer(const QJsonObject &request, const char *key, qint64 otherwise = 0)
{
    const QJsonValue value = request.value(QLatin1String(key));
    // A missing value, a string such as "5", or a number that is not a whole qint64, such as 2.5,
    // all give otherwise.
    return value.isDouble() ? value.toInteger(otherwise) : otherwise;
}

QUrl address(const QJsonObject &request, const char *key)
{
    // In strict mode malformed text yields an invalid QUrl, which each job rejects through
    // isValid().
    return QUrl(text(request, key), QUrl::StrictMode);
}

// Runs work on a thread of its own, so that the main thread goes on saying the helper is alive.
void offMainThread(std::function<void()> work)
{
    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create(std::move(work)));
    // Connected before start() so the quit cannot be lost; it reaches this thread's loop, which
    // keeps the main thread's alive timer firing while the work runs, and wait() lets the thread
    // fully return before it is destroyed.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    thread->wait();
}

// Whether the catalogue asks with this header next time (If-None-Match, If-Modified-Since).
bool isValidator(const QByteArray &name)
{
    return name.compare("ETag", Qt::CaseInsensitive) == 0 || name.compare("Last-Modified", Qt::CaseInsensitive) == 0;
}

// The headers as Latin-1 text, so every byte comes through, as many as room bytes of the line hold
// once escaped (a control byte takes six there): the validators first, then the others in order.
// One that does not fit is left out and the ones after it still get their turn.
QJsonArray headersWithin(const QList<std::pair<QByteArray, QByteArray>> &headers, qsizetype room)
{
    QList<QJsonArray> pairs;
    QList<bool> kept(headers.size(), false);
    for (const auto &[name, value] : headers)
        pairs.append(QJsonArray{QString::fromLatin1(name), QString::fromLatin1(value)});
    qsizetype dropped = 0;
    // Two passes, validators first, so ETag and Last-Modified take room before any other header;
    // kept holds the choice, and the output below keeps the headers' original order.
    for (const bool validators : {true, false}) {
        for (qsizetype i = 0; i < headers.size(); ++i) {
            if (isValidator(headers[i].first) != validators)
                continue;
            // Written as ["name","value"] and a comma.
            const qsizetype size = QJsonDocument(pairs[i]).toJson(QJsonDocument::Compact).size() + 1;
            // With room 100, a 20-byte ETag pair is kept (80 left), then a 90-byte header is
            // dropped, and a later 50-byte one is still kept.
            if (size <= room) {
                kept[i] = true;
                room -= size;
            } else {
                ++dropped;
            }
        }
    }
    if (dropped > 0)
        qWarning("The response's headers are too long for the answer: %lld of them left out", qlonglong(dropped));
    QJsonArray out;
    for (qsizetype i = 0; i < headers.size(); ++i)
        if (kept[i])
            out.append(pairs[i]);
    return out;
}

} // namespace

int runGet(const QJsonObject &request, HelperOutput &out)
{
    const QUrl url = address(request, "url");
    updates::FetchRules rules;
    rules.origin = address(request, "origin");
    rules.authorities = text(request, "authorities").toUtf8();
    rules.maxBytes = integer(request, "maxBytes");
    // An absent stallTimeoutMs keeps the FetchRules default; a totalTimeoutMs of 0 passes the
    // check below.
    rules.stallTimeoutMs = int(integer(request, "stallTimeoutMs", rules.stallTimeoutMs));
    rules.totalTimeoutMs = int(integer(request, "totalTimeoutMs"));
    if (!url.isValid() || !rules.origin.isValid() || rules.maxBytes <= 0 || rules.stallTimeoutMs <= 0 || rules.totalTimeoutMs < 0)
        return fail(out, QStringLiteral("the request is not a fetch"));
    std::unique_ptr<QFile> sink;
    // With a file, the download is written there and the result carries no body; without one, it
    // is gathered in memory and sent after the result line.
    if (const QString file = text(request, "file"); !file.isEmpty()) {
        sink = std::make_unique<QFile>(file);
        if (!sink->open(QIODevice::WriteOnly | QIODevice::Truncate))
            return fail(out, QStringLiteral("cannot write the download: %1").arg(sink->errorString()));
    }
    QEventLoop loop;
    std::optional<QString> error;
    QByteArray body;
    quint64 total = 0;
    auto transfer = UpdateModule::linked().fetch(
        url, rules, sink.get(),
        [&](quint64 bytes) {
            // Each call's count is added to the running total, so progress lines report the bytes
            // received so far.
            total += bytes;
            out.progress(qint64(total));
        },
        [&](const QString &why, const QByteArray &received) {
            error = why;
            body = received;
            loop.quit();
        });
    // The completion callback may already have run inside fetch(); exec() is then skipped, since a
    // quit() made before exec() would not end it.
    if (!error)
        loop.exec();
    transfer.reset();
    // An empty reason means success; the file is flushed and synced so the data is on disk before
    // the result reports the download whole.
    if (sink && error->isEmpty() && (!sink->flush() || ::fsync(sink->handle()) != 0))
        error = QStringLiteral("cannot write the download: %1").arg(sink->errorString());
    if (!error->isEmpty())
        return fail(out, *error);
    out.result({}, sink ? nullptr : &body);
    return 0;
}

int runHead(const QJsonObject &request, HelperOutput &out)
{
    const QUrl url = address(request, "url");
    const qint64 timeoutMs = integer(request, "timeoutMs");
    // The timeout must lie between 1 ms and one hour.
    if (!url.isValid() || timeoutMs <= 0 || timeoutMs > 3'600'000)
        return fail(out, QStringLiteral("the request is not a HEAD request"));
    QEventLoop loop;
    // The outer optional says the callback has run; the inner one holds the status, and when it is
    // empty the result carries no "status".
    std::optional<std::optional<int>> answer;
    auto transfer = UpdateModule::linked().head(url, text(request, "authorities").toUtf8(), int(timeoutMs),
                                                [&](std::optional<int> status) {
                                                    answer = status;
                                                    loop.quit();
                                                });
    if (!answer)
        loop.exec();
    transfer.reset();
    QJsonObject result;
    if (*answer)
        result.insert(QStringLiteral("status"), **answer);
    out.result(result);
    return 0;
}

int runVerify(const QJsonObject &request, HelperOutput &out)
{
    const QString file = text(request, "file");
    const QByteArray signature = QByteArray::fromBase64(text(request, "signature").toLatin1());
    const QByteArray key = QByteArray::fromBase64(text(request, "publicKey").toLatin1());
    if (file.isEmpty())
        return fail(out, QStringLiteral("the request names no file"));
    updates::SignatureCheck check = updates::SignatureCheck::unreadable;
    // Off the main thread, so alive lines keep coming however long the check takes.
    offMainThread([&] { check = UpdateModule::linked().checkFileSignature(file, signature, key); });
    out.result({{QStringLiteral("signature"), updates::signatureCheckName(check)}});
    return 0;
}

int runExtract(const QJsonObject &request, HelperOutput &out)
{
    const QString archive = text(request, "archive");
    const QString folder = text(request, "folder");
    updates::ExtractionLimits limits;
    limits.maxTotalBytes = quint64(integer(request, "maxTotalBytes", qint64(limits.maxTotalBytes)));
    limits.maxEntries = int(integer(request, "maxEntries", limits.maxEntries));
    if (archive.isEmpty() || folder.isEmpty() || limits.maxEntries <= 0)
        return fail(out, QStringLiteral("the request is not an extraction"));
    std::optional<updates::ExtractFailure> failed;
    // Starts at -1 so the first value is always written; after that only a change is, so shares
    // 0.1234 and 0.1236 both give 123 and produce one line. It is atomic because the callback runs
    // on the worker thread.
    std::atomic<int> shown{-1};
    offMainThread([&] {
        failed = UpdateModule::linked().extract(
            archive, folder,
            [&](double share) {
                // The share is clamped to 0..1 before scaling, so values run from 0 to 1000.
                const int thousandths = int(qBound(0.0, share, 1.0) * 1000);
                if (shown.exchange(thousandths) != thousandths)
                    out.progress(thousandths);
                return true;
            },
            limits);
    });
    if (failed)
        return fail(out, failed->why);
    out.result({});
    return 0;
}

int runExchange(const QJsonObject &request, HelperOutput &out)
{
    bramble::HttpRequest http;
    http.url = address(request, "url");
    http.transferTimeoutMs = int(integer(request, "transferTimeoutMs"));
    const qint64 overallTimeoutMs = integer(request, "overallTimeoutMs");
    const qint64 maxBodyBytes = integer(request, "maxBodyBytes");
    for (const QJsonValue &header : request.value(QLatin1String("headers")).toArray()) {
        const QJsonArray pair = header.toArray();
        // An entry that is not a two-element array yields empty strings; bytes pass through
        // Latin-1 unchanged in both directions.
        http.headers.append({pair.at(0).toString().toLatin1(), pair.at(1).toString().toLatin1()});
    }
    if (!http.url.isValid() || overallTimeoutMs <= 0 || overallTimeoutMs > 3'600'000 || maxBodyBytes <= 0)
        return fail(out, QStringLiteral("the request is not an exchange"));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (const QByteArray authorities = text(request, "authorities").toUtf8(); !authorities.isEmpty())
        tls.addCaCertificates(QSslCertificate::fromData(authorities));
    const auto exchange = bramble::qtHttpExchange(http, int(overallTimeoutMs), qsizetype(maxBodyBytes), tls);
    if (!exchange) {
        // No exchange at all is reported as "failed": true, still a result with exit status 0.
        out.result({{QStringLiteral("failed"), true}});
        return 0;
    }
    QJsonObject result;
    if (const auto &response = exchange->response) {
        // A cut address would be taken for the real one.
        const QString url = response->url.toString(QUrl::FullyEncoded);
        // Counted on the fully encoded form, the one the result line carries: 8192 characters
        // pass, 8193 fail.
        if (url.size() > maxAddressLength)
            return fail(out, QStringLiteral("the final address is longer than %1 characters").arg(maxAddressLength));
        QJsonObject answer{{QStringLiteral("status"), response->status}, {QStringLiteral("url"), url},
                           {QStringLiteral("headers"), QJsonArray{}}};
        // The line as it will be written, with no headers yet: what is left of it is theirs.
        const QJsonObject bare{{QStringLiteral("response"), answer}, {QStringLiteral("body"), double(exchange->body.size())}};
        // The bare line already holds the real body size, the same number result() inserts later,
        // so only the headers' entries are left to fit; a bare line of 300 bytes with its newline
        // leaves 65,536 − 299 = 65,237.
        const qsizetype room = maxLineBytes - (resultLine(bare).size() - 1);
        answer.insert(QStringLiteral("headers"), headersWithin(response->headers, room));
        result.insert(QStringLiteral("response"), answer);
    }
    // The body is always sent, so an empty one is announced as "body": 0.
    out.result(result, &exchange->body);
    return 0;
}

} // namespace vorelo::fetch
