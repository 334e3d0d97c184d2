#pragma once
#include "platform/defaults/Defaults.hpp"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <memory>

class QFileSystemWatcher;

namespace vorelo {

// A suite of user defaults kept in one JSON file. Every change replaces the file whole; a file that
// does not parse is moved aside as "<file>.damaged-<UTC time>" and the suite starts empty; changes
// made by another process are picked up and announced with changedExternally().
class FileDefaults : public Defaults {
    Q_OBJECT
public:
    // An empty path gives a suite that lives in memory only.
    explicit FileDefaults(const QString &path, QObject *parent = nullptr);
    ~FileDefaults() override;

    // The standard suite: $XDG_CONFIG_HOME/vorelo/defaults.json.
    static std::unique_ptr<FileDefaults> standard(QObject *parent = nullptr);
    // The suite of a group shared with other programs: $XDG_DATA_HOME/vorelo/groups/<name>.json.
    // A name that is not a plain file name gives a suite in memory only.
    static std::unique_ptr<FileDefaults> group(const QString &name, QObject *parent = nullptr);

    static QString standardPath();
    // Empty for a name that could leave the groups folder.
    static QString groupPath(const QString &name);

    std::optional<DefaultsValue> value(const QString &key) const override;
    void set(const QString &key, const DefaultsValue &value) override;
    void remove(const QString &key) override;

    QString path() const { return path_; }
    QStringList keys() const { return values_.keys(); }

    // The file's text for these values, and the values of a file's text (none when it is damaged).
    static QByteArray encode(const QMap<QString, DefaultsValue> &values);
    static std::optional<QMap<QString, DefaultsValue>> decode(const QByteArray &text);

private:
    void load(bool announce);
    void save();
    void watch();

    QString path_;
    QMap<QString, DefaultsValue> values_;
    // The file's contents as last read or written, so our own writes are not taken for another's.
    QByteArray onDisk_;
    // Writing stays off while the file is there but could not be read or moved aside.
    bool writable_ = true;
    // A failing disk is reported once, not on every save.
    bool saveFailing_ = false;
    QFileSystemWatcher *watcher_ = nullptr;
};

} // namespace vorelo
