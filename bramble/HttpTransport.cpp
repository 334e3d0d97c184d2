/*
 * Requests and responses find headers through one shared case-insensitive linear search, and
 * clientHttpTransport binds a client and its two limits into a transport function.
 */
#include "bramble/HttpTransport.hpp"

namespace bramble {

namespace {

std::optional<QByteArray> findHeader(const QList<std::pair<QByteArray, QByteArray>> &headers, const QByteArray &name)
{
    // The first match wins, so a later header with the same name is never returned.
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

HttpTransport clientHttpTransport(std::shared_ptr<const HttpClient> client, int overallTimeoutMs, qsizetype maxBodyBytes)
{
    // The lambda holds its own shared_ptr, so the client lives as long as the transport does.
    return [client = std::move(client), overallTimeoutMs, maxBodyBytes](const HttpRequest &request) {
        return client->exchange(request, overallTimeoutMs, maxBodyBytes);
    };
}

} // namespace bramble
