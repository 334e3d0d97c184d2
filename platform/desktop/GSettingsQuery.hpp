#pragma once
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QProcess;
class QTimer;

namespace vorelo {

// One key of the desktop's settings, read through the gsettings tool without ever waiting for it:
// the value comes once the tool has printed it. The event loop runs on meanwhile, so a desktop
// without the schema or a stuck settings daemon holds nothing up.
class GSettingsQuery final : public QObject {
    Q_OBJECT
public:
    // schema may name a relocatable schema's path as "schema:/path/".
    GSettingsQuery(QString schema, QString key, QObject *parent = nullptr);
    ~GSettingsQuery() override;

    // Calls done with the printed value (trimmed), or nothing when the tool is missing, fails or
    // does not answer within timeoutMs. Reads asked for while one runs share its answer; a later
    // read asks again, so a change made meanwhile counts.
    void read(std::function<void(std::optional<QByteArray> value)> done);

    int timeoutMs = 5000;

private:
    void answer(std::optional<QByteArray> value);
    void stop();

    QString schema_;
    QString key_;
    QProcess *process_ = nullptr;
    QTimer *timeout_ = nullptr;
    QList<std::function<void(std::optional<QByteArray>)>> waiting_;
};

} // namespace vorelo
