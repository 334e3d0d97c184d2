#pragma once
#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

namespace vorelo {

// Tells when a suite's file may have changed: written, replaced, created or removed. A file that
// does not exist yet is waited for from its nearest existing folder. Bursts of events (a temporary
// file, then the rename) come out as one changed().
class SuiteWatcher : public QObject {
    Q_OBJECT
public:
    explicit SuiteWatcher(const QString &path, QObject *parent = nullptr);

signals:
    void changed();

private:
    void watch();

    QString path_;
    QFileSystemWatcher watcher_;
    QTimer settle_;
};

} // namespace vorelo
