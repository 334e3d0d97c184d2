#include "platform/urlschemes/SchemeHandlers.hpp"

#include "platform/urlschemes/portal/PortalSchemeHandler.hpp"
#include "platform/urlschemes/xdg/XdgMimeSchemeHandler.hpp"

#include <QDBusConnection>
#include <QFileInfo>

namespace vorelo {

void askSchemeHandler(const QString &scheme, QObject *context, SchemeHandlerAnswer answer)
{
    // The same test Qt makes before it opens a link through the portal.
    const bool sandboxed = QFileInfo::exists(QStringLiteral("/.flatpak-info")) || qEnvironmentVariableIsSet("SNAP");
    if (sandboxed)
        askPortalSchemeHandler(scheme, QDBusConnection::sessionBus(), context, std::move(answer));
    else
        askXdgMimeSchemeHandler(scheme, context, std::move(answer));
}

} // namespace vorelo
