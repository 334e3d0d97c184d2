// The module "bramble": the package's HTTPS client, with Qt Network.
#include "bramble/QtHttpTransport.hpp"
#include "platform/modules/ModuleLoader.hpp"

namespace bramble {

namespace {

class QtHttpClient final : public HttpClient {
public:
    std::optional<HttpExchange> exchange(const HttpRequest &request, int overallTimeoutMs, qsizetype maxBodyBytes) const override
    {
        return qtHttpExchange(request, overallTimeoutMs, maxBodyBytes);
    }
};

void *client()
{
    static const QtHttpClient instance;
    return const_cast<HttpClient *>(static_cast<const HttpClient *>(&instance));
}

} // namespace

} // namespace bramble

VORELO_MODULE_ENTRY(bramble::client)
