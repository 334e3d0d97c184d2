#include "app/controller/ReduceMotion.hpp"

#include <QProcess>
#include <QStandardPaths>

namespace vorelo {

namespace {

bool readGnomeAnimationsOff()
{
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty())
        return false;
    QProcess process;
    process.start(gsettings, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                              QStringLiteral("enable-animations")});
    // A desktop without the schema or a stuck settings daemon must not hold up a break.
    if (!process.waitForFinished(1000)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return false;
    return process.readAllStandardOutput().trimmed() == "false";
}

} // namespace

bool reduceMotionPreferred()
{
    static const bool reduce = readGnomeAnimationsOff();
    return reduce;
}

} // namespace vorelo
