/*
 * Reads and writes the record of ids still shown as a small JSON object with "bus", "server" and
 * "ids" fields. Reading gives up on a file it cannot open or one over 64 KiB, keeps only whole ids
 * from 1 to 0xFFFFFFFF, and drops every id when either name is missing. Writing removes the file
 * for an empty record, and otherwise replaces it through QSaveFile, so a failed write leaves the
 * old file in place.
 */
#include "platform/notifications/freedesktop/ShownNotifications.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cmath>

namespace vorelo {

namespace {
// A record is a handful of ids; anything larger is not ours.
constexpr qint64 maxRecordBytes = 64 * 1024;
} // namespace

ShownNotifications ShownNotifications::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > maxRecordBytes)
        return {};
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    ShownNotifications record;
    record.busId = object.value(QLatin1String("bus")).toString();
    record.server = object.value(QLatin1String("server")).toString();
    for (const QJsonValue &id : object.value(QLatin1String("ids")).toArray()) {
        // JSON numbers come back as doubles, and -1 marks anything that is not a number, so "x",
        // 0, 1.5 and 4294967296 all fail the test below.
        const double value = id.toDouble(-1);
        if (value >= 1 && value <= 0xFFFFFFFFu && value == std::floor(value))
            record.ids << uint(value);
    }
    if (record.busId.isEmpty() || record.server.isEmpty())
        record.ids.clear();
    return record;
}

bool ShownNotifications::write(const QString &path, const ShownNotifications &record)
{
    // Nothing to remember: a file that is already gone counts as success.
    if (record.ids.isEmpty())
        return !QFileInfo::exists(path) || QFile::remove(path);
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    QJsonArray ids;
    for (const uint id : record.ids)
        ids.append(double(id));
    const QJsonObject object{{QLatin1String("bus"), record.busId},
                             {QLatin1String("server"), record.server},
                             {QLatin1String("ids"), ids}};
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(QJsonDocument(object).toJson(QJsonDocument::Compact));
    return file.commit();
}

} // namespace vorelo
