/*
 * Reads a whole regular file up to a byte bound. It stats the name, judges its type and size,
 * opens it without blocking, fstats the descriptor and judges again, then reads into a buffer that
 * can hold one byte beyond the bound. open, read and close go through FileCalls, while stat and
 * fstat call the system directly. ENOENT becomes missing, and other errors become failed with
 * their errno.
 */
#include "platform/files/RegularFile.hpp"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace vorelo {

namespace {

RegularFileRead outcome(RegularFileRead::Outcome o, int error = 0)
{
    RegularFileRead r;
    r.outcome = o;
    r.error = error;
    return r;
}

RegularFileRead judge(const struct stat &info, qint64 maxBytes)
{
    if (!S_ISREG(info.st_mode))
        return outcome(RegularFileRead::Outcome::notRegular);
    // A file of exactly maxBytes passes; one byte more is refused unread.
    if (info.st_size > maxBytes)
        return outcome(RegularFileRead::Outcome::tooLarge);
    return outcome(RegularFileRead::Outcome::read);
}

} // namespace

RegularFileRead readRegularFile(const QString &path, qint64 maxBytes, FileCalls &calls)
{
    using Outcome = RegularFileRead::Outcome;
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return errno == ENOENT ? outcome(Outcome::missing) : outcome(Outcome::failed, errno);
    if (RegularFileRead verdict = judge(info, maxBytes); verdict.outcome != Outcome::read)
        return verdict;

    // Non-blocking: the name may point at a FIFO by now, whose open would wait for a writer.
    const int fd = calls.open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? outcome(Outcome::missing) : outcome(Outcome::failed, errno);
    RegularFileRead result;
    // Judged again on the open descriptor, because the name may now point at another file of a
    // different type or size.
    if (::fstat(fd, &info) != 0) {
        result = outcome(Outcome::failed, errno);
    } else if (result = judge(info, maxBytes); result.outcome == Outcome::read) {
        // One byte past the bound tells a file that grew since fstat from one that fits.
        QByteArray &bytes = result.bytes;
        // Example: st_size 10 with maxBytes 100 gives an 11-byte buffer. If the file has since
        // grown, the buffer doubles to 22, then 44 and 88, then stops at 101. A file that reports
        // size 0 starts at one byte.
        bytes.resize(std::min<qint64>(qint64(info.st_size), maxBytes) + 1);
        qint64 got = 0;
        for (;;) {
            if (got == bytes.size()) {
                // Having read maxBytes+1 bytes proves the file is past the bound, which becomes
                // tooLarge.
                if (got > maxBytes)
                    break;
                bytes.resize(std::min<qint64>(maxBytes + 1, got * 2));
            }
            const ssize_t n = calls.read(fd, bytes.data() + got, size_t(bytes.size() - got));
            // A read interrupted by a signal is retried.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result = outcome(Outcome::failed, errno);
                break;
            }
            if (n == 0)
                break;
            got += n;
        }
        if (result.outcome == Outcome::read) {
            if (got > maxBytes)
                result = outcome(Outcome::tooLarge);
            else
                result.bytes.truncate(got);
        }
    }
    // The descriptor is closed on every path after a successful open; a failing close does not
    // change the result.
    calls.close(fd);
    return result;
}

} // namespace vorelo
