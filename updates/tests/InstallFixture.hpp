#pragma once
// Installed trees made of small scripts that print their version, for install tests.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <unistd.h>

namespace vorelo::updates::testing {

inline void writeFileAt(const QString &path, const QByteArray &contents, int mode)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(contents);
    f.close();
    QFile::setPermissions(path, (mode & 0100 ? QFile::ExeOwner | QFile::ExeUser | QFile::ExeGroup | QFile::ExeOther : QFile::Permissions())
                                    | QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser | QFile::ReadGroup | QFile::ReadOther);
}

inline QByteArray versionScript(const QString &version)
{
    return "#!/bin/sh\necho " + version.toUtf8() + "\n";
}

// prefix/bin/<program>, as cmake --install leaves it.
inline void installPlain(const QString &prefix, const QString &version, const QStringList &programs)
{
    for (const QString &p : programs)
        writeFileAt(prefix + "/bin/" + p, versionScript(version), 0755);
}

// prefix/lib/vorelo/<version> with `current` and the links in bin/, as an earlier update leaves it.
inline void installVersioned(const QString &prefix, const QString &version, const QStringList &programs)
{
    const QString release = prefix + "/lib/vorelo/" + version;
    QString list;
    for (const QString &p : programs) {
        writeFileAt(release + "/bin/" + p, versionScript(version), 0755);
        list += (list.isEmpty() ? "\"" : ", \"") + p + "\"";
    }
    writeFileAt(release + "/release.json", "{\"version\": \"" + version.toUtf8() + "\", \"programs\": [" + list.toUtf8() + "]}", 0644);
    QFile::link(version, prefix + "/lib/vorelo/current");
    QDir().mkpath(prefix + "/bin");
    for (const QString &p : programs)
        ::symlink(("../lib/vorelo/current/bin/" + p).toUtf8().constData(), (prefix + "/bin/" + p).toUtf8().constData());
}

// What the program prints, trimmed; "exit <n>" when it fails, "no start" when it cannot start.
inline QString runProgram(const QString &program)
{
    QProcess p;
    p.start(program, {QStringLiteral("--help")});
    if (!p.waitForFinished(20000))
        return QStringLiteral("no start");
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return QStringLiteral("exit %1").arg(p.exitCode());
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace vorelo::updates::testing
