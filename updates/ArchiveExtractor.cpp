/*
 * Unpacks a tar archive, under any compression filter libarchive supports, into an existing
 * folder, refusing any entry that could place data outside that folder. Every failure throws a
 * Refused carrying a message, which extract turns into its return value; success returns no
 * message. Extraction reads entries in order and splits each name into checked parts. It creates
 * folders and files through descriptors opened relative to the root without following links, and
 * it creates symbolic links whose targets are resolved only after every entry is out. It enforces
 * entry-count and byte limits, reports progress in steps of at least one percent, lets the
 * progress callback cancel, and flushes files, created folders and the root to disk.
 */
#include "updates/ArchiveExtractor.hpp"

#include <QFile>
#include <QFileInfo>
#include <archive.h>
#include <archive_entry.h>
#include <cerrno>
#include <cstring>
#include <deque>
#include <fcntl.h>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace vorelo::updates {

namespace {

using Path = std::vector<std::string>;

// The only exception this file throws; it carries the message that extract returns.
struct Refused {
    QString why;
};

[[noreturn]] void refuse(const QString &why)
{
    throw Refused{why};
}

QString shown(const char *path)
{
    // Entry names in messages are cut to 200 characters so a very long name cannot swamp the
    // message.
    return QString::fromUtf8(path).left(200);
}

// Owns one file descriptor and closes it on destruction. It can be moved but not copied, so each
// descriptor is closed exactly once.
class Fd {
public:
    explicit Fd(int fd = -1) : fd_(fd) {}
    ~Fd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Fd(Fd &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    Fd &operator=(Fd &&other) noexcept
    {
        // Swapping hands this object's old descriptor to other, which closes it when other is
        // destroyed.
        std::swap(fd_, other.fd_);
        return *this;
    }
    int get() const { return fd_; }

private:
    // -1 means empty; any negative value is never closed.
    int fd_;
};

// Joins the first count names with '/', and gives "." for zero names so the root itself is a valid
// relative path for the *at calls. Example: {"a","b","c"} with count 2 gives "a/b".
std::string join(const Path &path, size_t count)
{
    std::string out;
    for (size_t i = 0; i < count; ++i) {
        if (i)
            out += '/';
        out += path[i];
    }
    return out.empty() ? std::string(".") : out;
}

// A relative path split into its names; "." parts drop out. Absolute paths and ".." are refused.
Path entryPath(const char *raw)
{
    if (!raw || !*raw)
        refuse(QStringLiteral("an entry has no name"));
    // Absolute names are refused before any splitting.
    if (raw[0] == '/')
        refuse(QStringLiteral("\"%1\" is an absolute path").arg(shown(raw)));
    // The whole name is capped at 4096 bytes and each part, below, at 255.
    if (std::strlen(raw) > 4096)
        refuse(QStringLiteral("an entry's name is too long"));
    Path path;
    std::string part;
    // Walks one character past the last so the terminator closes the final part. Empty parts from
    // repeated slashes and "." parts are dropped. Example: "./a//b/" gives {"a","b"}, while
    // "a/../b" is refused.
    for (const char *c = raw;; ++c) {
        if (*c == '/' || *c == '\0') {
            if (part == "..")
                refuse(QStringLiteral("\"%1\" climbs out with \"..\"").arg(shown(raw)));
            if (part.size() > 255)
                refuse(QStringLiteral("an entry's name is too long"));
            if (!part.empty() && part != ".")
                path.push_back(part);
            part.clear();
            if (*c == '\0')
                break;
        } else {
            part += *c;
        }
    }
    // May be empty for a name made only of dots and slashes, such as "./".
    return path;
}

// Opens the folder at the first `count` names below root, creating missing ones, never through a link.
Fd openFolder(int root, const Path &path, size_t count, std::set<std::string> &created)
{
    // Starts from a duplicate of root so the returned Fd owns its own descriptor and root stays
    // open. With count 0 the result is the root itself.
    Fd current(::fcntl(root, F_DUPFD_CLOEXEC, 0));
    for (size_t i = 0; i < count; ++i) {
        const char *name = path[i].c_str();
        // O_NOFOLLOW makes a link in place of a folder fail with ELOOP, and O_DIRECTORY makes a
        // file fail with ENOTDIR; both are refused below.
        int fd = ::openat(current.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0 && errno == ENOENT) {
            // A missing folder is made with mode 0755 and its relative path recorded in created
            // for the final flush. EEXIST is tolerated, and the open is retried either way.
            if (::mkdirat(current.get(), name, 0755) == 0)
                created.insert(join(path, i + 1));
            else if (errno != EEXIST)
                refuse(QStringLiteral("cannot create the folder \"%1\": %2").arg(QString::fromStdString(join(path, i + 1)), QString::fromLocal8Bit(std::strerror(errno))));
            fd = ::openat(current.get(), name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        }
        if (fd < 0) {
            if (errno == ELOOP || errno == ENOTDIR)
                refuse(QStringLiteral("\"%1\" leads through a link or a file").arg(QString::fromStdString(join(path, count))));
            refuse(QStringLiteral("cannot open the folder \"%1\": %2").arg(QString::fromStdString(join(path, i + 1)), QString::fromLocal8Bit(std::strerror(errno))));
        }
        // Moving the new descriptor in closes the one for the previous level.
        current = Fd(fd);
    }
    return current;
}

// Follows a link the way the kernel would, inside root only: false when it leaves root, loops or
// ends nowhere.
bool resolvesInside(int root, const Path &link)
{
    // Starts from the link's folder with a queue holding the link's own name. Each part is applied
    // like a kernel path walk, and link targets are pushed to the front of the queue.
    Path resolved(link.begin(), link.end() - 1);
    std::deque<std::string> pending{link.back()};
    int hops = 0;
    while (!pending.empty()) {
        const std::string part = pending.front();
        pending.pop_front();
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            // ".." above the root means the link leaves the archive.
            if (resolved.empty())
                return false;
            resolved.pop_back();
            continue;
        }
        resolved.push_back(part);
        const std::string at = join(resolved, resolved.size());
        struct stat st {};
        // Every prefix must exist, so a dangling link yields false.
        if (::fstatat(root, at.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            return false;
        if (!S_ISLNK(st.st_mode))
            continue;
        // More than 40 links followed in one walk is treated as a loop.
        if (++hops > 40)
            return false;
        char target[4096];
        const ssize_t n = ::readlinkat(root, at.c_str(), target, sizeof target - 1);
        // Empty and absolute targets fail. The read stops one byte short so the terminator fits.
        if (n <= 0 || target[0] == '/')
            return false;
        target[n] = '\0';
        // The link's own name is replaced by its target, read relative to the link's folder.
        // Example: link a/l with target ../b leaves resolved {"a"} and pending {"..","b"}, ending
        // at "b".
        resolved.pop_back();
        std::deque<std::string> expanded;
        std::string piece;
        // Splits at each '/', with i == n closing the last piece. Empty pieces are skipped when
        // they are popped.
        for (ssize_t i = 0; i <= n; ++i) {
            if (i == n || target[i] == '/') {
                expanded.push_back(piece);
                piece.clear();
            } else {
                piece += target[i];
            }
        }
        pending.insert(pending.begin(), expanded.begin(), expanded.end());
    }
    return true;
}

void syncFolder(int root, const std::string &relative)
{
    // Calling fsync on a folder's descriptor flushes its list of entries. Failing to open or to
    // flush is refused.
    Fd fd(::openat(root, relative.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (fd.get() < 0 || ::fsync(fd.get()) != 0)
        refuse(QStringLiteral("cannot flush the folder \"%1\" to disk").arg(QString::fromStdString(relative)));
}

// Holds the state of one extraction: the root descriptor, the running totals, the links still to
// check and the folders created.
class Extraction {
public:
    Extraction(const QString &archivePath, const QString &folder, const ArchiveExtractor::Progress &progress,
               const ArchiveExtractor::Limits &limits)
        : archivePath_(archivePath), folder_(folder), progress_(progress), limits_(limits)
    {
    }

    void run()
    {
        // The target folder must already exist and must not be a link. Every later path is
        // resolved against this descriptor.
        root_ = Fd(::open(QFile::encodeName(folder_).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (root_.get() < 0)
            refuse(QStringLiteral("cannot open the folder to unpack into"));
        // At least 1, so the progress share never divides by zero, even for a size of 0.
        archiveBytes_ = std::max<qint64>(1, QFileInfo(archivePath_).size());

        const std::unique_ptr<archive, decltype(&archive_read_free)> a(archive_read_new(), &archive_read_free);
        archive_read_support_filter_all(a.get());
        archive_read_support_format_tar(a.get());
        if (archive_read_open_filename(a.get(), QFile::encodeName(archivePath_).constData(), 64 * 1024) != ARCHIVE_OK)
            refuse(QStringLiteral("cannot read the archive: %1").arg(QString::fromUtf8(archive_error_string(a.get()))));

        int entries = 0;
        for (;;) {
            archive_entry *entry = nullptr;
            const int r = archive_read_next_header(a.get(), &entry);
            if (r == ARCHIVE_EOF)
                break;
            if (r != ARCHIVE_OK)
                refuse(QStringLiteral("the archive is damaged: %1").arg(QString::fromUtf8(archive_error_string(a.get()))));
            // Counting happens before unpacking, so with a limit of N the (N+1)-th entry is
            // refused before it writes anything.
            if (++entries > limits_.maxEntries)
                refuse(QStringLiteral("the archive holds more than %1 entries").arg(limits_.maxEntries));
            unpack(a.get(), entry);
            report(a.get(), false);
        }
        // Only an archive with no entries at all is refused here; one holding only "./" passes.
        if (entries == 0)
            refuse(QStringLiteral("the archive is empty"));

        // Links are checked only once every entry is out, so a link may name a later entry and the
        // check sees the final tree.
        for (const Path &link : links_)
            if (!resolvesInside(root_.get(), link))
                refuse(QStringLiteral("the link \"%1\" leads out of the archive or nowhere").arg(QString::fromStdString(join(link, link.size()))));
        // Created folders, then the root, are flushed so the new entries are on disk before
        // success is reported.
        for (const std::string &folder : created_)
            syncFolder(root_.get(), folder);
        syncFolder(root_.get(), ".");
        // A final report of 1.0 always reaches the callback, bypassing the one-percent step.
        report(a.get(), true);
    }

private:
    void unpack(archive *a, archive_entry *entry)
    {
        const char *raw = archive_entry_pathname(entry);
        const Path path = entryPath(raw);
        // Hard links are refused outright, whatever they name.
        if (archive_entry_hardlink(entry))
            refuse(QStringLiteral("\"%1\" is a hard link").arg(shown(raw)));
        const mode_t type = archive_entry_filetype(entry);
        // A name that is only the top folder is skipped when it is a folder entry and refused
        // otherwise.
        if (path.empty()) {
            if (type == AE_IFDIR)
                return; // the archive's own top folder, "./"
            refuse(QStringLiteral("an entry names the top folder itself"));
        }
        switch (type) {
        case AE_IFDIR:
            // A folder entry just creates the whole chain; the returned descriptor is closed at
            // once.
            openFolder(root_.get(), path, path.size(), created_);
            return;
        case AE_IFREG:
            writeFile(a, entry, path);
            return;
        case AE_IFLNK:
            makeLink(entry, path);
            return;
        default:
            refuse(QStringLiteral("\"%1\" is a device, pipe or socket").arg(shown(raw)));
        }
    }

    void writeFile(archive *a, archive_entry *entry, const Path &path)
    {
        const std::string name = path.back();
        // When the header states a size, it must fit in what remains of maxTotalBytes; the min
        // keeps the subtraction from wrapping once total_ has reached the limit. Example: with a
        // limit of 100 and a total of 90, a 20-byte entry is refused before anything is written.
        if (archive_entry_size_is_set(entry) && quint64(archive_entry_size(entry)) > limits_.maxTotalBytes - std::min(total_, limits_.maxTotalBytes))
            refuse(QStringLiteral("the archive unpacks to more than %1 bytes").arg(limits_.maxTotalBytes));
        const Fd parent = openFolder(root_.get(), path, path.size() - 1, created_);
        // Any execute bit in the archive's mode gives 0755, otherwise 0644. All other mode bits
        // are ignored.
        const bool executable = (archive_entry_perm(entry) & 0111) != 0;
        // O_EXCL refuses any existing name, including one a link already holds, so a duplicate is
        // refused rather than overwritten. The file stays at mode 0600 until it is finished.
        Fd fd(::openat(parent.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (fd.get() < 0)
            refuse(errno == EEXIST ? QStringLiteral("\"%1\" appears twice in the archive").arg(QString::fromStdString(join(path, path.size())))
                                   : QStringLiteral("cannot create \"%1\": %2").arg(QString::fromStdString(join(path, path.size())), QString::fromLocal8Bit(std::strerror(errno))));
        const void *block = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        for (;;) {
            const int r = archive_read_data_block(a, &block, &size, &offset);
            if (r == ARCHIVE_EOF)
                break;
            if (r != ARCHIVE_OK)
                refuse(QStringLiteral("the archive is damaged: %1").arg(QString::fromUtf8(archive_error_string(a))));
            // Three checks per block: a negative offset, an end beyond the limit, and the running
            // total of data beyond the limit. total_ grows inside this condition.
            if (offset < 0 || quint64(offset) + size > limits_.maxTotalBytes || (total_ += size) > limits_.maxTotalBytes)
                refuse(QStringLiteral("the archive unpacks to more than %1 bytes").arg(limits_.maxTotalBytes));
            // pwrite at the block's offset leaves the gaps between sparse blocks as holes. Partial
            // writes loop and EINTR retries.
            for (size_t done = 0; done < size;) {
                const ssize_t n = ::pwrite(fd.get(), static_cast<const char *>(block) + done, size - done, offset + la_int64_t(done));
                if (n < 0 && errno == EINTR)
                    continue;
                if (n <= 0)
                    refuse(QStringLiteral("cannot write \"%1\": %2").arg(QString::fromStdString(join(path, path.size())), QString::fromLocal8Bit(std::strerror(errno))));
                done += size_t(n);
            }
            report(a, false);
        }
        // A sparse file may end in a hole.
        if (archive_entry_size_is_set(entry) && ::ftruncate(fd.get(), archive_entry_size(entry)) != 0)
            refuse(QStringLiteral("cannot write \"%1\"").arg(QString::fromStdString(join(path, path.size()))));
        // The final mode is set only once the data is in, and then the file is flushed.
        if (::fchmod(fd.get(), executable ? 0755 : 0644) != 0 || ::fsync(fd.get()) != 0)
            refuse(QStringLiteral("cannot finish \"%1\"").arg(QString::fromStdString(join(path, path.size()))));
    }

    void makeLink(archive_entry *entry, const Path &path)
    {
        const char *target = archive_entry_symlink(entry);
        // Empty or absolute targets are refused at once. Relative targets are stored as written
        // and resolved later by resolvesInside.
        if (!target || !*target || target[0] == '/')
            refuse(QStringLiteral("the link \"%1\" leads out of the archive or nowhere").arg(QString::fromStdString(join(path, path.size()))));
        const Fd parent = openFolder(root_.get(), path, path.size() - 1, created_);
        // symlinkat fails with EEXIST on any existing name, so a duplicate entry is refused.
        if (::symlinkat(target, parent.get(), path.back().c_str()) != 0)
            refuse(errno == EEXIST ? QStringLiteral("\"%1\" appears twice in the archive").arg(QString::fromStdString(join(path, path.size())))
                                   : QStringLiteral("cannot create the link \"%1\"").arg(QString::fromStdString(join(path, path.size()))));
        // Checked once every entry is out, since a link may point at a later one.
        links_.push_back(path);
    }

    void report(archive *a, bool finished)
    {
        // Without a callback nothing is reported and nothing can cancel.
        if (!progress_)
            return;
        // The share is the compressed bytes read divided by the archive's size, capped at 0.99
        // until the end. Example: 3 MB read of a 10 MB archive gives 0.3.
        const double share = finished ? 1.0 : std::min(0.99, double(archive_filter_bytes(a, -1)) / double(archiveBytes_));
        // Skipped unless the share is at least one percent past the last report. lastShare_ starts
        // at -1, so the first call always reports.
        if (!finished && share < lastShare_ + 0.01)
            return;
        lastShare_ = share;
        // A false return from the callback cancels, and the throw ends the run from wherever
        // report was called.
        if (!progress_(share))
            refuse(QStringLiteral("cancelled"));
    }

    QString archivePath_;
    QString folder_;
    ArchiveExtractor::Progress progress_;
    ArchiveExtractor::Limits limits_;
    Fd root_;
    qint64 archiveBytes_ = 1;
    quint64 total_ = 0;
    double lastShare_ = -1;
    // Paths of the links created, resolved only after all entries are out.
    std::vector<Path> links_;
    // Relative paths of folders this run made, kept for the final flush; a set, so each folder is
    // flushed once.
    std::set<std::string> created_;
};

} // namespace

// Returns nothing on success and the refusal message on failure. Entries already written before a
// refusal stay in the folder.
std::optional<QString> ArchiveExtractor::extract(const QString &archivePath, const QString &folder, const Progress &progress,
                                                 const Limits &limits)
{
    try {
        Extraction(archivePath, folder, progress, limits).run();
        return std::nullopt;
    } catch (const Refused &refused) {
        return refused.why;
    }
}

} // namespace vorelo::updates
