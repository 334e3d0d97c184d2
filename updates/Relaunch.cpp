#include "updates/Relaunch.hpp"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <chrono>
#include <poll.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace vorelo::updates {

namespace {

constexpr const char *predecessorVariable = "VORELO_REPLACES_PID";

// A process counts as ended once it is gone or only a zombie waiting for its parent.
bool hasEnded(pid_t pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return true;
    const QByteArray line = stat.readAll();
    const qsizetype close = line.lastIndexOf(')');
    return close < 0 || line.mid(close + 2, 1) == "Z";
}

} // namespace

bool startSuccessor(const QString &program)
{
    QProcess successor;
    successor.setProgram(program);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(predecessorVariable), QString::number(QCoreApplication::applicationPid()));
    successor.setProcessEnvironment(environment);
    successor.setStandardInputFile(QProcess::nullDevice());
    return successor.startDetached();
}

bool waitForPredecessor(int timeoutMs)
{
    const QByteArray value = qgetenv(predecessorVariable);
    // Not passed on to what this process starts in turn.
    qunsetenv(predecessorVariable);
    bool ok = false;
    const qint64 pid = value.toLongLong(&ok);
    if (!ok || pid <= 1 || pid == ::getpid())
        return false;
    // A pidfd wakes us the moment the predecessor exits; without one (old kernels) we look often.
    const int pidfd = int(::syscall(SYS_pidfd_open, pid_t(pid), 0));
    if (pidfd >= 0) {
        pollfd p{pidfd, POLLIN, 0};
        ::poll(&p, 1, timeoutMs);
        ::close(pidfd);
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!hasEnded(pid_t(pid)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return true;
}

} // namespace vorelo::updates
