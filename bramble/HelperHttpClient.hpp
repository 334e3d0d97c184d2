#pragma once
#include "bramble/HttpTransport.hpp"

namespace bramble {

// The package's HTTPS client in the fetch helper: each exchange is one job of a helper process of
// its own, ended with it. A helper that fails (missing, crashed, hung, garbled, of another protocol
// version) or answers out of bounds fails the exchange, as a broken connection would.
class HelperHttpClient final : public HttpClient {
public:
    // helper: the program to run; authorities: PEM certificates trusted besides the system's (test
    // builds); silenceMs: how long the helper may say nothing before it counts as hung.
    explicit HelperHttpClient(QString helper, QByteArray authorities = {}, int silenceMs = 10000);

    std::optional<HttpExchange> exchange(const HttpRequest &request, int overallTimeoutMs, qsizetype maxBodyBytes) const override;

private:
    QString helper_;
    QByteArray authorities_;
    int silenceMs_;
};

} // namespace bramble
