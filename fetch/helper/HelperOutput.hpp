#pragma once
#include <QByteArray>
#include <QJsonObject>
#include <QMutex>

namespace vorelo::fetch {

// The helper's standard output: whole lines, one writer at a time (the work may run on a thread of
// its own while the main thread says it is alive).
class HelperOutput {
public:
    void handshake();
    void alive();
    void progress(qint64 value);
    // The result, then the body when there is one.
    void result(QJsonObject result, const QByteArray *body = nullptr);

private:
    void write(const QByteArray &bytes);

    QMutex mutex_;
    bool ended_ = false;
};

} // namespace vorelo::fetch
