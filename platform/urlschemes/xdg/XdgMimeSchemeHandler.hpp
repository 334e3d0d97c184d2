#pragma once
#include "platform/desktop/DesktopTool.hpp"
#include "platform/urlschemes/SchemeHandlers.hpp"

namespace vorelo {

// xdg-mime's default application for "x-scheme-handler/<scheme>" (the user's and the desktop's
// mimeapps.list choices, then the installed applications' types), in a process of its own. No
// answer from it within timeoutMs, or no xdg-mime at all, means no.
void askXdgMimeSchemeHandler(const QString &scheme, QObject *context, SchemeHandlerAnswer answer,
                             const QString &program = QStringLiteral("xdg-mime"),
                             int timeoutMs = desktopToolTimeoutMs);

} // namespace vorelo
