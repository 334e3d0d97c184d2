#include "platform/urlschemes/xdg/XdgMimeSchemeHandler.hpp"

#include "platform/desktop/DesktopTool.hpp"

namespace vorelo {

void askXdgMimeSchemeHandler(const QString &scheme, QObject *context, SchemeHandlerAnswer answer, const QString &program,
                             int timeoutMs)
{
    askDesktopTool(program, {QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + scheme},
                   context,
                   [answer = std::move(answer)](std::optional<QByteArray> output) {
                       // It names the handler's desktop entry, or nothing when there is none.
                       answer(output && !output->trimmed().isEmpty());
                   },
                   timeoutMs);
}

} // namespace vorelo
