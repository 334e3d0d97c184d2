/*
 * Manages a desktop-entry autostart file. isEnabled reads the user's entry and, only when none can
 * be read, the first system entry of the same id. setEnabled writes the user entry when enabling.
 * When disabling, it masks a system entry with a Hidden user entry, or else deletes the user's
 * file. Only the [Desktop Entry] group is parsed, files are written through QSaveFile, and
 * desktopExecQuoted applies both levels of escaping that Exec needs.
 */
#include "platform/loginitem/xdg/AutostartLoginItem.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

namespace vorelo {

namespace {

// Reads the [Desktop Entry] group's keys; the file's other groups do not matter here.
std::optional<QMap<QString, QString>> readEntry(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file gives nullopt, which isEnabled takes as no user entry.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QMap<QString, QString> keys;
    bool inEntry = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            inEntry = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        const auto eq = line.indexOf(u'=');
        // eq <= 0 skips lines with no '=' and lines with an empty key such as "=x"; a repeated key
        // keeps its last value.
        if (!inEntry || line.startsWith(u'#') || eq <= 0)
            continue;
        keys.insert(line.left(eq).trimmed(), line.mid(eq + 1).trimmed());
    }
    return keys;
}

bool enabledEntry(const QMap<QString, QString> &keys)
{
    // A missing key reads as empty, which counts as enabled; only exactly "true" for Hidden or
    // "false" for the other key turns the entry off.
    return keys.value(QStringLiteral("Hidden")) != QLatin1String("true")
           && keys.value(QStringLiteral("X-GNOME-Autostart-enabled")) != QLatin1String("false");
}

// Desktop-entry string values escape these characters.
QString escapeValue(QString value)
{
    // Backslashes are replaced first; otherwise the backslashes added for \n, \t and \r would be
    // doubled again.
    value.replace(u'\\', QLatin1String("\\\\"));
    value.replace(u'\n', QLatin1String("\\n"));
    value.replace(u'\t', QLatin1String("\\t"));
    value.replace(u'\r', QLatin1String("\\r"));
    return value;
}

std::optional<QString> writeEntry(const QString &path, const QString &contents)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return QStringLiteral("Cannot create the folder of %1").arg(path);
    // QSaveFile writes to a temporary file and replaces the entry only on commit, so a failed
    // write leaves the old file in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return file.errorString();
    file.write(contents.toUtf8());
    if (!file.commit())
        return file.errorString();
    return std::nullopt;
}

} // namespace

QString desktopExecQuoted(const QString &program)
{
    // Inside double quotes the Exec key reserves ", `, $ and \, and '%' starts a field code; the
    // value is then escaped once more as a string value.
    QString quoted;
    for (const QChar c : program) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
        // A single % would start a field code, so it is doubled.
        if (c == u'%')
            quoted += c;
    }
    return escapeValue(QStringLiteral("\"%1\"").arg(quoted));
}

AutostartLoginItem::AutostartLoginItem(Options options) : options_(std::move(options))
{
    if (options_.autostartDir.isEmpty())
        options_.autostartDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/autostart");
    if (options_.systemConfigDirs.isEmpty()) {
        // An unset variable gives /etc/xdg; a variable set but empty gives no folders, and empty
        // items between colons are dropped.
        const QString dirs = qEnvironmentVariable("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
        options_.systemConfigDirs = dirs.split(u':', Qt::SkipEmptyParts);
    }
}

QString AutostartLoginItem::entryPath() const
{
    return options_.autostartDir + u'/' + options_.desktopId + QStringLiteral(".desktop");
}

QString AutostartLoginItem::systemEntryPath() const
{
    // Folders are searched in order, and the first that holds the entry wins.
    for (const auto &dir : options_.systemConfigDirs) {
        const QString path = dir + QStringLiteral("/autostart/") + options_.desktopId + QStringLiteral(".desktop");
        if (QFileInfo::exists(path))
            return path;
    }
    return {};
}

bool AutostartLoginItem::isEnabled() const
{
    // The user's entry overrides a system one of the same id.
    if (const auto user = readEntry(entryPath()))
        return enabledEntry(*user);
    const QString system = systemEntryPath();
    if (system.isEmpty())
        return false;
    const auto entry = readEntry(system);
    return entry && enabledEntry(*entry);
}

std::optional<QString> AutostartLoginItem::setEnabled(bool enabled)
{
    if (enabled) {
        QString contents;
        QTextStream out(&contents);
        out << "[Desktop Entry]\n"
            << "Type=Application\n"
            << "Name=" << escapeValue(options_.displayName) << "\n"
            << "Exec=" << desktopExecQuoted(options_.program) << "\n"
            << "X-GNOME-Autostart-enabled=true\n";
        out.flush();
        return writeEntry(entryPath(), contents);
    }
    // A system entry of the same id would still run at login, so disabling masks it instead of
    // deleting.
    if (!systemEntryPath().isEmpty())
        return writeEntry(entryPath(), QStringLiteral("[Desktop Entry]\nType=Application\nHidden=true\n"));
    QFile file(entryPath());
    // A file that is already gone counts as success.
    if (file.exists() && !file.remove())
        return file.errorString();
    return std::nullopt;
}

} // namespace vorelo
