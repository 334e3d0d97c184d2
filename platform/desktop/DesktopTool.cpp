#include "platform/desktop/DesktopTool.hpp"

#include <QMutex>
#include <QPointer>
#include <QProcess>
#include <QSet>
#include <QTimer>
#include <csignal>
#include <unistd.h>

namespace vorelo {

namespace {

class ToolRun;

// Every run not yet reaped. A run outlives its caller until its tool has ended; one still under
// way when the program exits is left to the system, and stays reachable here meanwhile.
QSet<ToolRun *> &liveRuns()
{
    static auto *runs = new QSet<ToolRun *>;
    return *runs;
}
QMutex liveRunsLock;

// One run of a tool. Not a child of the caller's object: deleting a QProcess whose program still
// runs waits for that program's end, so the run goes only once its process has been reaped.
class ToolRun final : public QObject {
public:
    ToolRun(QObject *context, std::function<void(std::optional<QByteArray>)> done)
        : context_(context), done_(std::move(done)), process_(new QProcess(this)), timer_(new QTimer(this))
    {
        const QMutexLocker lock(&liveRunsLock);
        liveRuns().insert(this);
    }
    ~ToolRun() override
    {
        const QMutexLocker lock(&liveRunsLock);
        liveRuns().remove(this);
    }

    void start(const QString &program, const QStringList &arguments, int timeoutMs)
    {
        process_->setStandardInputFile(QProcess::nullDevice());
        process_->setStandardErrorFile(QProcess::nullDevice());
        // A group of its own, so that ending it also ends what it started (xdg-mime is a script).
        process_->setChildProcessModifier([] { ::setpgid(0, 0); });
        connect(process_, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
            if (status == QProcess::NormalExit && exitCode == 0)
                answer(process_->readAllStandardOutput());
            else
                answer(std::nullopt);
            deleteLater();
        });
        connect(process_, &QProcess::errorOccurred, this, [this](QProcess::ProcessError error) {
            // A crash or a kill also ends in finished(); only a tool that never started does not.
            if (error != QProcess::FailedToStart)
                return;
            answer(std::nullopt);
            deleteLater();
        });
        timer_->setSingleShot(true);
        connect(timer_, &QTimer::timeout, this, [this] {
            answer(std::nullopt);
            end();
        });
        connect(context_, &QObject::destroyed, this, [this] {
            done_ = nullptr;
            end();
        });
        timer_->start(timeoutMs);
        process_->start(program, arguments);
    }

private:
    void answer(std::optional<QByteArray> output)
    {
        timer_->stop();
        auto done = std::exchange(done_, nullptr);
        if (done && context_)
            done(std::move(output));
    }

    // Kills the tool's group; finished() follows and reaps it.
    void end()
    {
        if (process_->state() == QProcess::NotRunning)
            return;
        const qint64 pid = process_->processId();
        if (pid > 0)
            ::kill(-pid_t(pid), SIGKILL);
        process_->kill();
    }

    QPointer<QObject> context_;
    std::function<void(std::optional<QByteArray>)> done_;
    QProcess *process_;
    QTimer *timer_;
};

} // namespace

void askDesktopTool(const QString &program, const QStringList &arguments, QObject *context,
                    std::function<void(std::optional<QByteArray>)> done, int timeoutMs)
{
    (new ToolRun(context, std::move(done)))->start(program, arguments, timeoutMs);
}

} // namespace vorelo
