#pragma once
#include "platform/defaults/Defaults.hpp"
#include "platform/files/FileCalls.hpp"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QTimer>
#include <memory>

class QFileSystemWatcher;

namespace vorelo {

// A suite of user defaults kept in one JSON file. Every change replaces the file whole (through a
// symbolic link, the file it leads to). A file that does not parse is moved aside as
// "<file>.damaged-<UTC time>" and the suite starts empty; a file that is no regular file, is larger
// than maxFileBytes or cannot be read is left as it is and never written over, while the suite
// runs in memory. Changes that cannot be saved stay in memory, are reported by saveProblem() and
// saved again when possible. Changes made by another process are picked up and announced with
// changedExternally().
class FileDefaults : public Defaults {
    Q_OBJECT
public:
    // A suite holds a few small records (settings, 120 days of statistics, the widget snapshot):
    // tens of kilobytes. A file far above that is not one we wrote, and is not read.
    static constexpr qint64 maxFileBytes = 4 * 1024 * 1024;
    // While saves fail they are tried again this often, and whenever the folder changes.
    static constexpr int retryMs = 10000;

    // An empty path gives a suite that lives in memory only. calls must outlive the suite.
    explicit FileDefaults(const QString &path, QObject *parent = nullptr);
    FileDefaults(const QString &path, FileCalls &calls, QObject *parent = nullptr);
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
    QStringList keys() const override { return values_.keys(); }
    std::optional<QString> saveProblem() const override { return problem_; }

    QString path() const { return path_; }
    // Tries at once to save what is waiting, as the retry timer would.
    void retrySave();

    // The file's text for these values, and the values of a file's text (none when it is damaged).
    static QByteArray encode(const QMap<QString, DefaultsValue> &values);
    static std::optional<QMap<QString, DefaultsValue>> decode(const QByteArray &text);

private:
    void load(bool announce);
    // Takes the values found on disk, with the changes still waiting to be saved on top.
    void adoptDisk(QMap<QString, DefaultsValue> disk, bool announce);
    void moveAside(const QByteArray &bytes, bool announce);
    // Stops writing: the file is there but must not be written over.
    void block(const QString &why);
    void save();
    void setProblem(std::optional<QString> problem);
    void watch();

    QString path_;
    FileCalls &calls_;
    QMap<QString, DefaultsValue> values_;
    // Changes not on disk yet (none: removed), applied again over what a reload finds.
    QMap<QString, std::optional<DefaultsValue>> pending_;
    // The file's contents as last read or written, so our own writes are not taken for another's.
    QByteArray onDisk_;
    // Why the file there must not be written over; none while writing is allowed.
    std::optional<QString> blocked_;
    std::optional<QString> problem_;
    QTimer retry_;
    QFileSystemWatcher *watcher_ = nullptr;
};

} // namespace vorelo
