/*
 * Reads files and translated texts from a module's bundle folder. open() accepts only a readable
 * folder and keeps its absolute path. The resource lookups build "<name>.<type>" inside that path.
 * localizedString reads the folder's Localizable.qm through a process-wide cache of translators
 * keyed by file path.
 */
#include "bramble/localization/ResourceBundle.hpp"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTranslator>
#include <map>
#include <memory>
#include <mutex>

namespace bramble {

namespace {

// Tables are read once per file and shared by every lookup in the process.
const QTranslator *table(const QString &file)
{
    static std::mutex mutex;
    static std::map<QString, std::unique_ptr<QTranslator>> loaded;
    std::lock_guard lock(mutex);
    auto it = loaded.find(file);
    if (it == loaded.end()) {
        auto translator = std::make_unique<QTranslator>();
        // A missing or unloadable file is stored as a null translator, so later lookups of that
        // path return null without touching the disk. A file added afterwards is never seen.
        if (!QFileInfo::exists(file) || !translator->load(file))
            translator.reset();
        it = loaded.emplace(file, std::move(translator)).first;
    }
    return it->second.get();
}

} // namespace

std::optional<ResourceBundle> ResourceBundle::open(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isDir() || !info.isReadable())
        return std::nullopt;
    return ResourceBundle(info.absoluteFilePath());
}

QString ResourceBundle::pathForResource(const QString &name, const QString &type) const
{
    // An empty type means the bare name, with no trailing dot.
    const QString file = QDir(path_).filePath(type.isEmpty() ? name : name + u'.' + type);
    return QFileInfo::exists(file) ? file : QString();
}

std::optional<QByteArray> ResourceBundle::readResource(const QString &name, const QString &type) const
{
    const QString file = pathForResource(name, type);
    if (file.isEmpty())
        return std::nullopt;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    return f.readAll();
}

QString ResourceBundle::localizedString(const char *key) const
{
    const QTranslator *translator = table(QDir(path_).filePath(tableName + QStringLiteral(".qm")));
    if (!translator)
        return {};
    // The table name is the translation context. An empty translation counts as missing and
    // becomes null, so the caller falls back to the key.
    const QString found = translator->translate(tableName.toLatin1().constData(), key);
    return found.isEmpty() ? QString() : found;
}

} // namespace bramble
