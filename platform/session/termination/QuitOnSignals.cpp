/*
 * Routes SIGTERM, SIGINT and SIGHUP into the event loop through a socket pair. The handler writes
 * the signal number to one end; a QSocketNotifier on the other end reads it, emits received and
 * quits the application. The destructor restores the default handlers before it closes the
 * sockets.
 */
#include "platform/session/termination/QuitOnSignals.hpp"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace vorelo {

namespace {

constexpr int handled[] = {SIGTERM, SIGINT, SIGHUP};
// File scope because the handler cannot reach an object; this shared pair is why only one instance
// may exist.
int pipeFds[2] = {-1, -1};

// Only async-signal-safe work here: the event loop reads the number from the other end.
void onSignal(int signal)
{
    const unsigned char number = static_cast<unsigned char>(signal);
    [[maybe_unused]] const ssize_t written = ::write(pipeFds[0], &number, 1);
}

} // namespace

QuitOnSignals::QuitOnSignals(QObject *parent) : QObject(parent)
{
    // If the pair cannot be made, no handler is installed and the signals keep their default
    // action.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeFds) != 0)
        return;
    notifier_ = new QSocketNotifier(pipeFds[1], QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [this] {
        unsigned char number = 0;
        if (::read(pipeFds[1], &number, 1) == 1) {
            emit received(number);
            QCoreApplication::quit();
        }
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART makes system calls interrupted by these signals resume instead of failing with
    // EINTR.
    action.sa_flags = SA_RESTART;
    for (int s : handled)
        ::sigaction(s, &action, nullptr);
}

QuitOnSignals::~QuitOnSignals()
{
    // Handlers go back to default first, so a signal arriving during teardown no longer writes to
    // a descriptor that is being closed.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    for (int s : handled)
        ::sigaction(s, &action, nullptr);
    delete notifier_;
    notifier_ = nullptr;
    for (int &fd : pipeFds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

} // namespace vorelo
