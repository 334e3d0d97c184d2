#include "platform/notifications/gnome/GnomeNotificationSwitch.hpp"

#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <utility>

namespace vorelo {

namespace {
const QString schema = QStringLiteral("org.gnome.desktop.notifications.application");
const QString key = QStringLiteral("enable");
} // namespace

GnomeNotificationSwitch::GnomeNotificationSwitch(QString desktopId, QObject *parent)
    : QObject(parent), desktopId_(std::move(desktopId))
{
}

GnomeNotificationSwitch::~GnomeNotificationSwitch()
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

QString GnomeNotificationSwitch::settingsPath(const QString &desktopId)
{
    // GNOME keys the per-application settings by the desktop id, lower case, with '-' for anything else.
    QString id = desktopId.toLower();
    id.replace(QRegularExpression(QStringLiteral("[^0-9a-z-]")), QStringLiteral("-"));
    return QStringLiteral("/org/gnome/desktop/notifications/application/%1/").arg(id);
}

bool GnomeNotificationSwitch::appliesHere()
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QLatin1String("GNOME"), Qt::CaseInsensitive);
}

void GnomeNotificationSwitch::read(std::function<void(bool switchedOff)> done)
{
    if (!appliesHere()) {
        done(false);
        return;
    }
    waiting_ << std::move(done);
    if (process_)
        return;
    process_ = new QProcess(this);
    process_->setStandardErrorFile(QProcess::nullDevice());
    connect(process_, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        const bool off = status == QProcess::NormalExit && exitCode == 0
                         && process_->readAllStandardOutput().trimmed() == "false";
        answer(off);
    });
    connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A crash or a kill also ends in finished(); only a tool that never started does not.
        if (error == QProcess::FailedToStart)
            answer(false);
    });
    timeout_ = new QTimer(this);
    timeout_->setSingleShot(true);
    connect(timeout_, &QTimer::timeout, this, [this] { answer(false); });
    timeout_->start(timeoutMs);
    process_->start(QStringLiteral("gsettings"),
                    {QStringLiteral("get"), schema + u':' + settingsPath(desktopId_), key});
}

void GnomeNotificationSwitch::answer(bool switchedOff)
{
    stop();
    const auto waiting = std::exchange(waiting_, {});
    for (const auto &done : waiting)
        done(switchedOff);
}

void GnomeNotificationSwitch::stop()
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
