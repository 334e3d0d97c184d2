/*
 * Follows GNOME's show-banners setting through two gsettings child processes: a long-running
 * monitor whose output lines are parsed as they arrive, and a one-off get for the starting value.
 * Once the monitor has reported a value, the get's answer is ignored. A failing get or an exiting
 * monitor makes the state none, and setShowBanners inverts the setting, so banners off means
 * Do-Not-Disturb on.
 */
#include "platform/focus/gnome/GnomeShowBanners.hpp"

#include <QProcess>

namespace vorelo {

namespace {
const QString program = QStringLiteral("gsettings");
const QString schema = QStringLiteral("org.gnome.desktop.notifications");
const QString key = QStringLiteral("show-banners");

void stop(QProcess *process)
{
    if (!process || process->state() == QProcess::NotRunning)
        return;
    // Disconnecting first keeps the killed process's finished and error handlers from running.
    process->disconnect();
    process->kill();
    // Waits at most a second, so destruction does not block long on a process that will not end.
    process->waitForFinished(1000);
}
} // namespace

GnomeShowBanners::GnomeShowBanners(QObject *parent) : DoNotDisturb(parent)
{
    // The monitor starts first so that no change falls between the read and the watch.
    monitor_ = new QProcess(this);
    monitor_->setProcessChannelMode(QProcess::SeparateChannels);
    monitor_->setStandardErrorFile(QProcess::nullDevice());
    connect(monitor_, &QProcess::readyReadStandardOutput, this, &GnomeShowBanners::onMonitorOutput);
    // A monitor that exits, for whatever reason, leaves the state unknown.
    connect(monitor_, &QProcess::finished, this, [this] { setState(std::nullopt); });
    monitor_->start(program, {QStringLiteral("monitor"), schema, key});

    get_ = new QProcess(this);
    get_->setStandardErrorFile(QProcess::nullDevice());
    connect(get_, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        const QByteArray out = get_->readAllStandardOutput().trimmed();
        if (status != QProcess::NormalExit || exitCode != 0) {
            // No such tool or key: the setting does not exist here.
            stop(monitor_);
            setState(std::nullopt);
            return;
        }
        if (!monitored_)
            setShowBanners(out);
    });
    connect(get_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
        // A process that fails to start emits no finished signal, so this handler covers that
        // case.
        if (error == QProcess::FailedToStart) {
            stop(monitor_);
            setState(std::nullopt);
        }
    });
    get_->start(program, {QStringLiteral("get"), schema, key});
}

GnomeShowBanners::~GnomeShowBanners()
{
    stop(get_);
    stop(monitor_);
}

bool GnomeShowBanners::isGnomeSession()
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QLatin1String("GNOME"), Qt::CaseInsensitive);
}

void GnomeShowBanners::onMonitorOutput()
{
    buffer_ += monitor_->readAllStandardOutput();
    qsizetype end;
    // Only complete lines are parsed; a partial line stays in buffer_ until the rest of it
    // arrives.
    while ((end = buffer_.indexOf('\n')) >= 0) {
        const QByteArray line = buffer_.left(end).trimmed();
        buffer_.remove(0, end + 1);
        // "show-banners: false"
        const QByteArray prefix = key.toLatin1() + ':';
        if (line.startsWith(prefix)) {
            monitored_ = true;
            // Example: the line "show-banners: false" yields the value false, which setShowBanners
            // turns into state on.
            setShowBanners(line.mid(prefix.size()).trimmed());
        }
    }
}

void GnomeShowBanners::setShowBanners(const QByteArray &value)
{
    // Any other text, such as an empty or malformed value, leaves the state unchanged.
    if (value == "true")
        setState(false);
    else if (value == "false")
        setState(true);
}

void GnomeShowBanners::setState(std::optional<bool> state)
{
    if (state == state_)
        return;
    state_ = state;
    emit stateChanged();
}

} // namespace vorelo
