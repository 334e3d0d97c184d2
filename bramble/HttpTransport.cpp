#include "bramble/HttpTransport.hpp"

#include "platform/modules/ModuleLoader.hpp"

namespace bramble {

namespace {

std::optional<QByteArray> findHeader(const QList<std::pair<QByteArray, QByteArray>> &headers, const QByteArray &name)
{
    for (const auto &[key, value] : headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return std::nullopt;
}

} // namespace

std::optional<QByteArray> HttpRequest::header(const QByteArray &name) const
{
    return findHeader(headers, name);
}

std::optional<QByteArray> HttpResponse::header(const QByteArray &name) const
{
    return findHeader(headers, name);
}

const HttpClient *HttpClient::load(QString *error, const QString &folder)
{
    return static_cast<const HttpClient *>(vorelo::ModuleLoader::load(QStringLiteral("bramble"), error, folder));
}

HttpTransport moduleHttpTransport(int overallTimeoutMs, qsizetype maxBodyBytes, const QString &folder)
{
    return [overallTimeoutMs, maxBodyBytes, folder](const HttpRequest &request) -> std::optional<HttpExchange> {
        // The loader says why in the log; here it is one more failed exchange.
        const HttpClient *client = HttpClient::load(nullptr, folder);
        if (!client)
            return std::nullopt;
        return client->exchange(request, overallTimeoutMs, maxBodyBytes);
    };
}

} // namespace bramble
