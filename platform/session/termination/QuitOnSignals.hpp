#pragma once
#include <QObject>
#include <initializer_list>

class QSocketNotifier;

namespace vorelo {

// Turns SIGTERM, SIGINT and SIGHUP into QCoreApplication::quit(), so the application ends in order
// (aboutToQuit runs and the statistics are saved) instead of dying mid-write. One per process.
class QuitOnSignals : public QObject {
    Q_OBJECT
public:
    explicit QuitOnSignals(QObject *parent = nullptr);
    ~QuitOnSignals() override;

signals:
    void received(int signal);

private:
    QSocketNotifier *notifier_ = nullptr;
};

} // namespace vorelo
