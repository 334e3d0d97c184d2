// The helper's jobs, on the same code the updater's and the catalogue's tests run: the updater's
// network, signature and archive work (UpdateModule::linked) and the catalogue's HTTPS client.
#include "fetch/helper/HelperJobs.hpp"

#include "bramble/QtHttpTransport.hpp"
#include "fetch/helper/HelperOutput.hpp"
#include "updates/UpdateModule.hpp"

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QSslCertificate>
#include <QThread>
#include <atomic>
#include <unistd.h>

namespace vorelo::fetch {

namespace {

using updates::UpdateModule;

int fail(HelperOutput &out, const QString &why)
{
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
    return value.isDouble() ? value.toInteger(otherwise) : otherwise;
}

QUrl address(const QJsonObject &request, const char *key)
{
    return QUrl(text(request, key), QUrl::StrictMode);
}

// Runs work on a thread of its own, so that the main thread goes on saying the helper is alive.
void offMainThread(std::function<void()> work)
{
    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create(std::move(work)));
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    thread->wait();
}

} // namespace

int runGet(const QJsonObject &request, HelperOutput &out)
{
    const QUrl url = address(request, "url");
    updates::FetchRules rules;
    rules.origin = address(request, "origin");
    rules.authorities = text(request, "authorities").toUtf8();
    rules.maxBytes = integer(request, "maxBytes");
    rules.stallTimeoutMs = int(integer(request, "stallTimeoutMs", rules.stallTimeoutMs));
    rules.totalTimeoutMs = int(integer(request, "totalTimeoutMs"));
    if (!url.isValid() || !rules.origin.isValid() || rules.maxBytes <= 0 || rules.stallTimeoutMs <= 0 || rules.totalTimeoutMs < 0)
        return fail(out, QStringLiteral("the request is not a fetch"));
    std::unique_ptr<QFile> sink;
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
            total += bytes;
            out.progress(qint64(total));
        },
        [&](const QString &why, const QByteArray &received) {
            error = why;
            body = received;
            loop.quit();
        });
    if (!error)
        loop.exec();
    transfer.reset();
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
    if (!url.isValid() || timeoutMs <= 0 || timeoutMs > 3'600'000)
        return fail(out, QStringLiteral("the request is not a HEAD request"));
    QEventLoop loop;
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
    std::atomic<int> shown{-1};
    offMainThread([&] {
        failed = UpdateModule::linked().extract(
            archive, folder,
            [&](double share) {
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
        http.headers.append({pair.at(0).toString().toLatin1(), pair.at(1).toString().toLatin1()});
    }
    if (!http.url.isValid() || overallTimeoutMs <= 0 || overallTimeoutMs > 3'600'000 || maxBodyBytes <= 0)
        return fail(out, QStringLiteral("the request is not an exchange"));
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    if (const QByteArray authorities = text(request, "authorities").toUtf8(); !authorities.isEmpty())
        tls.addCaCertificates(QSslCertificate::fromData(authorities));
    const auto exchange = bramble::qtHttpExchange(http, int(overallTimeoutMs), qsizetype(maxBodyBytes), tls);
    if (!exchange) {
        out.result({{QStringLiteral("failed"), true}});
        return 0;
    }
    QJsonObject result;
    if (const auto &response = exchange->response) {
        // Headers as Latin-1 text, so every byte comes through; only as many as the result line holds.
        QJsonArray headers;
        qsizetype size = 0;
        for (const auto &[name, value] : response->headers) {
            size += name.size() + value.size() + 8;
            if (size > 32 * 1024)
                break;
            headers.append(QJsonArray{QString::fromLatin1(name), QString::fromLatin1(value)});
        }
        result.insert(QStringLiteral("response"), QJsonObject{{QStringLiteral("status"), response->status},
                                                              {QStringLiteral("url"), response->url.toString(QUrl::FullyEncoded).left(8192)},
                                                              {QStringLiteral("headers"), headers}});
    }
    out.result(result, &exchange->body);
    return 0;
}

} // namespace vorelo::fetch
