#include "platform/desktop/GSettingsQuery.hpp"

#include <QProcess>
#include <QTimer>
#include <utility>

namespace vorelo {

GSettingsQuery::GSettingsQuery(QString schema, QString key, QObject *parent)
    : QObject(parent), schema_(std::move(schema)), key_(std::move(key))
{
}

GSettingsQuery::~GSettingsQuery()
{
    // Nobody waits any more: the callers went with us. A killed tool ends at once.
    waiting_.clear();
    stop();
    for (QProcess *process : findChildren<QProcess *>()) {
        process->disconnect();
        process->kill();
        process->waitForFinished(1000);
    }
}

void GSettingsQuery::read(std::function<void(std::optional<QByteArray>)> done)
{
    waiting_ << std::move(done);
    if (process_)
        return;
    process_ = new QProcess(this);
    process_->setStandardErrorFile(QProcess::nullDevice());
    connect(process_, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        if (status == QProcess::NormalExit && exitCode == 0)
            answer(process_->readAllStandardOutput().trimmed());
        else
            answer(std::nullopt);
    });
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A crash or a kill also ends in finished(); only a tool that never started does not.
        if (error == QProcess::FailedToStart)
            answer(std::nullopt);
    });
    timeout_ = new QTimer(this);
    timeout_->setSingleShot(true);
    connect(timeout_, &QTimer::timeout, this, [this] { answer(std::nullopt); });
    timeout_->start(timeoutMs);
    process_->start(QStringLiteral("gsettings"), {QStringLiteral("get"), schema_, key_});
}

void GSettingsQuery::answer(std::optional<QByteArray> value)
{
    stop();
    const auto waiting = std::exchange(waiting_, {});
    for (const auto &done : waiting)
        done(value);
}

void GSettingsQuery::stop()
{
    if (timeout_) {
        timeout_->deleteLater();
        timeout_ = nullptr;
    }
    if (!process_)
        return;
    QProcess *process = std::exchange(process_, nullptr);
    process->disconnect(this);
    if (process->state() == QProcess::NotRunning) {
        process->deleteLater();
        return;
    }
    // Reaped once it has gone, without waiting for it here.
    connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->kill();
}

} // namespace vorelo
