#include "widget/host/SuiteWatcher.hpp"

#include <QDir>
#include <QFileInfo>

namespace vorelo {

namespace {

constexpr int settleMs = 50;

} // namespace

SuiteWatcher::SuiteWatcher(const QString &path, QObject *parent) : QObject(parent), path_(path)
{
    settle_.setSingleShot(true);
    settle_.setInterval(settleMs);
    connect(&settle_, &QTimer::timeout, this, &SuiteWatcher::changed);
    const auto onEvent = [this] {
        watch();
        settle_.start();
    };
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, onEvent);
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, onEvent);
    watch();
}

void SuiteWatcher::watch()
{
    if (path_.isEmpty())
        return;
    // The folder (or, before it exists, its nearest existing ancestor) sees the file come and go;
    // the file's own watch sees writes in place and is renewed after each rename.
    QString folder = QFileInfo(path_).absolutePath();
    while (!QFileInfo(folder).isDir()) {
        const QString up = QFileInfo(folder).absolutePath();
        if (up == folder)
            break;
        folder = up;
    }
    const QStringList wanted = QFileInfo::exists(path_) ? QStringList{folder, path_} : QStringList{folder};
    for (const QString &old : watcher_.directories() + watcher_.files())
        if (!wanted.contains(old))
            watcher_.removePath(old);
    for (const QString &p : wanted)
        if (!watcher_.directories().contains(p) && !watcher_.files().contains(p))
            watcher_.addPath(p);
}

} // namespace vorelo
