/*
 * Writes the helper's protocol lines to standard output under one mutex, so progress from a worker
 * thread and alive lines from the main thread never interleave inside a line. Once result() has
 * run, ended_ drops later alive and progress lines and any second result, so nothing follows the
 * answer and its body.
 */
#include "fetch/helper/HelperOutput.hpp"

#include "fetch/FetchProtocol.hpp"

#include <cerrno>
#include <cstdlib>
#include <unistd.h>

namespace vorelo::fetch {

void HelperOutput::write(const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(STDOUT_FILENO, data, size_t(left));
        // EINTR retries the write, and a partial write advances data past what went out.
        if (n < 0 && errno == EINTR)
            continue;
        // Nobody reads any more: the job is over.
        if (n <= 0)
            std::_Exit(3);
        data += n;
        left -= n;
    }
}

void HelperOutput::handshake()
{
    QMutexLocker lock(&mutex_);
    write(handshakeLine());
}

void HelperOutput::alive()
{
    QMutexLocker lock(&mutex_);
    if (!ended_)
        write(aliveLine());
}

void HelperOutput::progress(qint64 value)
{
    QMutexLocker lock(&mutex_);
    if (!ended_)
        write(progressLine(value));
}

void HelperOutput::result(QJsonObject result, const QByteArray *body)
{
    QMutexLocker lock(&mutex_);
    if (ended_)
        return;
    ended_ = true;
    if (body)
        result.insert(QStringLiteral("body"), double(body->size()));
    write(resultLine(result));
    if (body)
        write(*body);
}

} // namespace vorelo::fetch
