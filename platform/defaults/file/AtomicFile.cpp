#include "platform/defaults/file/AtomicFile.hpp"

#include "platform/texts/Texts.hpp"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorelo {

namespace {

// Links followed before a chain counts as a loop, as the kernel does.
constexpr int maxLinkHops = 40;
// A temporary file this young may still be between its creation and its writer's lock.
constexpr time_t staleAfterSeconds = 60;

QByteArray temporaryPrefix(const QFileInfo &target)
{
    return QFile::encodeName(target.absolutePath()) + "/." + QFile::encodeName(target.fileName()) + ".tmp-";
}

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool fail(QString *error, const QString &target, int errorNumber)
{
    if (error)
        *error = text("Cannot write %@: %@.", {target, systemReason(errorNumber)});
    return false;
}

bool writeAll(FileCalls &calls, int fd, const QByteArray &contents)
{
    const char *p = contents.constData();
    qsizetype left = contents.size();
    while (left > 0) {
        const ssize_t n = calls.write(fd, p, size_t(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// A new, locked temporary file beside target; -1 with errno set when none can be made.
int createTemporary(FileCalls &calls, const QFileInfo &target, QByteArray *name, mode_t mode)
{
    static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray candidate = temporaryPrefix(target);
        for (int i = 0; i < 8; ++i)
            candidate += alphabet[QRandomGenerator::global()->bounded(int(sizeof alphabet - 1))];
        const int fd = calls.open(candidate.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0 && errno == EEXIST)
            continue;
        if (fd >= 0) {
            // Held until the rename: the cleaner of stale files leaves a locked file alone.
            ::flock(fd, LOCK_EX);
            *name = candidate;
        }
        return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

QString writeTarget(const QString &path)
{
    QString current = QFileInfo(path).absoluteFilePath();
    for (int hop = 0; hop <= maxLinkHops; ++hop) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        const QString next = info.symLinkTarget(); // absolute, resolved against the link's folder
        if (next.isEmpty())
            return {};
        current = QDir::cleanPath(next);
    }
    return {};
}

bool replaceFileAtomically(const QString &path, const QByteArray &contents, QString *error, FileAccess access,
                           FileCalls &calls)
{
    const QString targetPath = writeTarget(path);
    if (targetPath.isEmpty())
        return fail(error, path, ELOOP);
    const QFileInfo target(targetPath);
    const QByteArray targetName = QFile::encodeName(targetPath);
    // Only a regular file is ever replaced: never a device, a FIFO or a folder a link leads to.
    struct stat existing {};
    if (::lstat(targetName.constData(), &existing) == 0 && !S_ISREG(existing.st_mode))
        return fail(error, targetPath, S_ISDIR(existing.st_mode) ? EISDIR : EINVAL);

    QByteArray temp;
    // A document is created like any new file of the user's (the umask applies); mkstemp-style 0600
    // is for our own records.
    const int fd = createTemporary(calls, target, &temp, access == FileAccess::document ? 0666 : 0600);
    if (fd < 0)
        return fail(error, targetPath, errno);
    if (access == FileAccess::document && S_ISREG(existing.st_mode))
        ::fchmod(fd, existing.st_mode & 07777); // the replaced document keeps its mode
    bool done = writeAll(calls, fd, contents) && calls.fsync(fd) == 0 && calls.rename(temp.constData(), targetName.constData()) == 0;
    const int savedErrno = errno;
    if (!done)
        ::unlink(temp.constData());
    calls.close(fd);
    if (!done)
        return fail(error, targetPath, savedErrno);

    // The rename itself must reach the disk too, or a power loss may bring the old file back.
    const int dirFd = calls.open(QFile::encodeName(target.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd >= 0) {
        calls.fsync(dirFd);
        calls.close(dirFd);
    }
    return true;
}

void removeStaleTemporaryFiles(const QString &path)
{
    const QString targetPath = writeTarget(path);
    if (targetPath.isEmpty())
        return;
    const QFileInfo target(targetPath);
    const QByteArray folder = QFile::encodeName(target.absolutePath());
    const QByteArray prefix = "." + QFile::encodeName(target.fileName()) + ".tmp-";
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const time_t now = std::time(nullptr);
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, prefix.constData(), size_t(prefix.size())) != 0)
            continue;
        const QByteArray name = folder + '/' + entry->d_name;
        const int fd = ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {}, named {};
        // Unlocked, old, and the name still the file we locked: no writer can be behind it.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && now - opened.st_mtime >= staleAfterSeconds &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::lstat(name.constData(), &named) == 0 &&
            named.st_ino == opened.st_ino && named.st_dev == opened.st_dev)
            ::unlink(name.constData());
        ::close(fd);
    }
    ::closedir(dir);
}

} // namespace vorelo
