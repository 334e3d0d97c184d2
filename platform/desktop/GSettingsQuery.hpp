#pragma once
#include "platform/desktop/DesktopTool.hpp"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace vorelo {

// One key of the desktop's settings, read through the gsettings tool without ever waiting for it:
// the value comes once the tool has printed it. The event loop runs on meanwhile, so a desktop
// without the schema or a stuck settings daemon holds nothing up, and going away never waits for
// a tool still running.
class GSettingsQuery final : public QObject {
    Q_OBJECT
public:
    // schema may name a relocatable schema's path as "schema:/path/".
    GSettingsQuery(QString schema, QString key, QObject *parent = nullptr);

    // Calls done with the printed value (trimmed), or nothing when the tool is missing, fails or
    // does not answer within timeoutMs. Reads asked for while one runs share its answer; a later
    // read asks again, so a change made meanwhile counts.
    void read(std::function<void(std::optional<QByteArray> value)> done);
    // The value may have changed: a read asked for from now on runs the tool again rather than
    // share the answer of one already running, which may have read the old value.
    void changed();

    int timeoutMs = desktopToolTimeoutMs;

private:
    QString schema_;
    QString key_;
    void start();

    bool running_ = false;
    bool stale_ = false; // the running tool began before the last change
    QList<std::function<void(std::optional<QByteArray>)>> waiting_;
    QList<std::function<void(std::optional<QByteArray>)>> next_; // for the run after it
};

} // namespace vorelo
