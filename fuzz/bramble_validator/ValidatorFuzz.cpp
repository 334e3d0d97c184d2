// A catalogue body from the network or a damaged cache file: it must decode or be refused with a
// MoreAppsError, never crash or hang, and what is accepted must survive encoding unchanged.
#include "bramble/MoreAppsHosts.hpp"
#include "bramble/MoreAppsValidator.hpp"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace bramble;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray body = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    MoreAppsFeed feed;
    try {
        feed = MoreAppsValidator::decode(body, 200);
    } catch (const MoreAppsError &) {
        return 0;
    }
    for (const MoreAppsEntry &app : feed.apps) {
        (void)app.localizedName(QStringLiteral("es"));
        (void)app.isAppStore();
        if (!MoreAppsValidator::isValidURL(app.url))
            std::abort();
        // The link a row opens goes to the host that was checked, as the opener reads it.
        const auto link = app.linkURL(QStringLiteral("vorelo"));
        if (!link || link->host().toLower() != MoreAppsHosts::hostOf(app.url))
            std::abort();
    }
    if (MoreAppsValidator::decode(feed.encode(), 200) != feed)
        std::abort();
    return 0;
}
