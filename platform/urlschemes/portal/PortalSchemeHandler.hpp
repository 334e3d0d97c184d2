#pragma once
#include "platform/urlschemes/SchemeHandlers.hpp"

#include <QDBusConnection>

namespace vorelo {

// The desktop portal's OpenURI.SchemeSupported on the bus. A portal too old to have it, or none,
// means no: the link is then opened as a web page, which always works.
void askPortalSchemeHandler(const QString &scheme, const QDBusConnection &bus, QObject *context, SchemeHandlerAnswer answer);

} // namespace vorelo
