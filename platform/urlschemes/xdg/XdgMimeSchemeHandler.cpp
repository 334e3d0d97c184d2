#include "platform/urlschemes/xdg/XdgMimeSchemeHandler.hpp"

#include <QProcess>

namespace vorelo {

void askXdgMimeSchemeHandler(const QString &scheme, QObject *context, SchemeHandlerAnswer answer, const QString &program)
{
    auto *process = new QProcess(context);
    process->setProgram(program);
    process->setArguments({QStringLiteral("query"), QStringLiteral("default"), QStringLiteral("x-scheme-handler/") + scheme});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(process, &QProcess::finished, context, [process, answer](int code, QProcess::ExitStatus status) {
        // It names the handler's desktop entry, or nothing when there is none.
        answer(status == QProcess::NormalExit && code == 0 && !process->readAllStandardOutput().trimmed().isEmpty());
        process->deleteLater();
    });
    QObject::connect(process, &QProcess::errorOccurred, context, [process, answer](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart)
            return; // finished() follows
        answer(false);
        process->deleteLater();
    });
    process->start();
}

} // namespace vorelo
