/*
 * Runs each HTTP exchange as one job of the fetch helper. exchange turns the request into a JSON
 * job, FetchJob::run runs the helper and collects its reply, and responseOf checks any reported
 * response before it is handed back. A failed or unanswered job, a reply without a numeric body
 * field, or a response that fails the checks gives no exchange. Any error text from the helper is
 * logged, cut to 512 characters.
 */
#include "bramble/HelperHttpClient.hpp"

#include "fetch/FetchJob.hpp"
#include "fetch/FetchProtocol.hpp"

#include <QCoreApplication>
#include <QJsonArray>

namespace bramble {

namespace {

// Beyond the exchange's own time-out, which the helper keeps: the allowance for starting it.
constexpr int graceMs = 10000;

// The response the helper reports, held to what an HTTP answer can be.
std::optional<HttpResponse> responseOf(const QJsonObject &reported)
{
    const QJsonValue status = reported.value(QLatin1String("status"));
    const QString url = reported.value(QLatin1String("url")).toString();
    const QJsonValue headers = reported.value(QLatin1String("headers"));
    if (!status.isDouble() || status.toDouble() != status.toInt() || status.toInt() < 100 || status.toInt() > 599
        || url.size() > vorelo::fetch::maxAddressLength || !headers.isArray())
        return std::nullopt;
    HttpResponse response{status.toInt(), QUrl(url, QUrl::StrictMode), {}};
    // An empty url is accepted and stays an empty QUrl; a non-empty one must parse in strict mode.
    if (!url.isEmpty() && !response.url.isValid())
        return std::nullopt;
    for (const QJsonValue &header : headers.toArray()) {
        const QJsonArray pair = header.toArray();
        // One malformed header pair refuses the whole response.
        if (pair.size() != 2 || !pair[0].isString() || !pair[1].isString())
            return std::nullopt;
        response.headers.append({pair[0].toString().toLatin1(), pair[1].toString().toLatin1()});
    }
    return response;
}

} // namespace

HelperHttpClient::HelperHttpClient(QString helper, QByteArray authorities, int silenceMs)
    : helper_(std::move(helper)), authorities_(std::move(authorities)), silenceMs_(silenceMs)
{
}

std::optional<HttpExchange> HelperHttpClient::exchange(const HttpRequest &request, int overallTimeoutMs,
                                                       qsizetype maxBodyBytes) const
{
    // Without a running application, or while it quits, the helper is never started.
    if (!QCoreApplication::instance() || QCoreApplication::closingDown())
        return std::nullopt;
    QJsonArray headers;
    for (const auto &[name, value] : request.headers)
        headers.append(QJsonArray{QString::fromLatin1(name), QString::fromLatin1(value)});
    const QJsonObject job{{QStringLiteral("url"), request.url.toString(QUrl::FullyEncoded)},
                          {QStringLiteral("headers"), headers},
                          {QStringLiteral("transferTimeoutMs"), request.transferTimeoutMs},
                          {QStringLiteral("overallTimeoutMs"), overallTimeoutMs},
                          {QStringLiteral("maxBodyBytes"), double(maxBodyBytes)},
                          {QStringLiteral("authorities"), QString::fromUtf8(authorities_)}};
    // A body too long comes cut after one byte more than allowed, so that whoever reads it sees so.
    const vorelo::fetch::JobReply reply = vorelo::fetch::FetchJob::run(
        helper_, {vorelo::fetch::jobs::exchange, job, qint64(maxBodyBytes) + 1, overallTimeoutMs + graceMs},
        [](qint64) { return true; }, silenceMs_,
        // The application may quit while a slow server keeps this thread: give up then.
        [] { return !QCoreApplication::closingDown(); });
    if (const QString error = reply.result.value(QLatin1String("error")).toString(); !error.isEmpty())
        qWarning("The fetch helper's exchange failed: %s", qPrintable(error.left(512)));
    if (!reply.answered() || reply.result.value(QLatin1String("failed")).toBool()
        || !reply.result.value(QLatin1String("body")).isDouble())
        return std::nullopt;
    HttpExchange out{reply.body, std::nullopt};
    // A reply without a response key keeps response empty, which is the non-HTTP case; a response
    // that is present but refused fails the whole exchange.
    if (const QJsonValue response = reply.result.value(QLatin1String("response")); !response.isUndefined()) {
        out.response = responseOf(response.toObject());
        if (!out.response) {
            qWarning("The fetch helper reported a response that HTTP cannot give");
            return std::nullopt;
        }
    }
    return out;
}

} // namespace bramble
