#include "platform/urlschemes/SchemeHandlers.hpp"

#include <QDirIterator>
#include <QFile>
#include <QStandardPaths>

namespace vorelo {

bool hasSchemeHandler(const QString &scheme, const QStringList &dataDirs)
{
    const QStringList dirs = dataDirs.isEmpty() ? QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation) : dataDirs;
    const QString type = QStringLiteral("x-scheme-handler/") + scheme;
    for (const QString &dir : dirs) {
        QDirIterator entries(dir + QStringLiteral("/applications"), {QStringLiteral("*.desktop")}, QDir::Files,
                             QDirIterator::Subdirectories);
        while (entries.hasNext()) {
            QFile file(entries.next());
            if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
                continue;
            while (!file.atEnd()) {
                const QByteArray line = file.readLine(8192).trimmed();
                if (!line.startsWith("MimeType"))
                    continue;
                const qsizetype equals = line.indexOf('=');
                if (equals < 0 || line.left(equals).trimmed() != "MimeType")
                    continue;
                if (QString::fromUtf8(line.mid(equals + 1)).split(u';', Qt::SkipEmptyParts).contains(type))
                    return true;
            }
        }
    }
    return false;
}

} // namespace vorelo
