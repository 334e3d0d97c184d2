#pragma once
#include "bramble/HttpTransport.hpp"

#include <QSslConfiguration>

namespace bramble {

// The package's HTTPS client with Qt Network in the calling thread, as HttpClient::exchange
// describes, with the given TLS settings: what the fetch helper runs for the program.
std::optional<HttpExchange> qtHttpExchange(const HttpRequest &request, int overallTimeoutMs, qsizetype maxBodyBytes,
                                           const QSslConfiguration &tls = QSslConfiguration::defaultConfiguration());

// The same as a transport (tests link it in and give their own authority).
HttpTransport qtHttpTransport(int overallTimeoutMs, qsizetype maxBodyBytes,
                              QSslConfiguration tls = QSslConfiguration::defaultConfiguration());

} // namespace bramble
