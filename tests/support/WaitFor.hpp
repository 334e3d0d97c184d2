#pragma once
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>

namespace vorelo::testing {

// Runs the event loop until done() holds or the time-out passes; for tests against real services
// (a bus daemon, an X server) whose answers arrive as events. The default is generous: another
// program on a machine busy with builds may take seconds to answer, and it costs only a failing test.
inline bool waitFor(const std::function<bool()> &done, int timeoutMs = 30'000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QEventLoop loop;
        QTimer::singleShot(5, &loop, &QEventLoop::quit);
        loop.exec();
    }
    return true;
}

} // namespace vorelo::testing
