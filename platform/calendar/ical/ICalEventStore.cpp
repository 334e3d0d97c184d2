#include "platform/calendar/ical/ICalEventStore.hpp"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vorelo {

namespace {

// Synced calendar folders nest a calendar per sub-folder; deeper trees are not calendars.
constexpr int kMaxFolderDepth = 4;

bool isCalendarName(const char *name)
{
    const size_t n = std::strlen(name);
    return n > 4 && strcasecmp(name + n - 4, ".ics") == 0;
}

std::optional<std::string> readWhole(const std::string &path, qint64 size)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    std::string text(size_t(size), '\0');
    size_t got = 0;
    while (got < text.size()) {
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n <= 0)
            break;
        got += size_t(n);
    }
    ::close(fd);
    text.resize(got);
    return text;
}

} // namespace

ICalEventStore::ICalEventStore(Defaults &defaults, Chooser chooser, std::string floatingZone)
    : defaults_(defaults), chooser_(std::move(chooser)), floatingZone_(std::move(floatingZone))
{
}

ICalEventStore::~ICalEventStore() = default;

QStringList ICalEventStore::sources() const
{
    QStringList out;
    const auto stored = defaults_.string(sourcesKey);
    if (!stored)
        return out;
    for (const auto &v : QJsonDocument::fromJson(stored->toUtf8()).array())
        if (v.isString() && QDir::isAbsolutePath(v.toString()))
            out << v.toString();
    return out;
}

bool ICalEventStore::hasFullAccess() const
{
    for (const QString &source : sources()) {
        const QFileInfo info(source);
        if (info.isFile() ? info.isReadable() : (info.isDir() && info.isReadable() && info.isExecutable()))
            return true;
    }
    return false;
}

std::vector<CalendarEvent> ICalEventStore::events(tamble::Date from, tamble::Date to)
{
    std::vector<CalendarEvent> out;
    if (!(from.seconds <= to.seconds) || !std::isfinite(from.seconds) || !std::isfinite(to.seconds))
        return out;
    const QStringList chosen = sources();
    if (watcher_.changed() || chosen != walkedSources_)
        rescan(chosen);
    const auto lo = std::time_t(std::floor(from.toUnix()));
    const auto hi = std::time_t(std::ceil(to.toUnix()));
    for (ICalendarFile *file : current_)
        file->appendEvents(lo, hi, out);
    return out;
}

// Walks the chosen files and folders again, reading only the files that changed, and watches
// everything walked so that the next change is noticed.
void ICalEventStore::rescan(const QStringList &chosen)
{
    ++pass_;
    current_.clear();
    watcher_.restart();
    walkedSources_ = chosen;
    for (const QString &source : chosen) {
        const std::string path = QFile::encodeName(source).toStdString();
        // The parent too: a file saved by rename is a new file there.
        watcher_.watch(QFile::encodeName(QFileInfo(source).absolutePath()).toStdString());
        struct stat info;
        if (::stat(path.c_str(), &info) != 0)
            continue;
        if (S_ISDIR(info.st_mode))
            visitFolder(path, 0);
        else if (S_ISREG(info.st_mode))
            visitFile(path);
    }
    // Files that went away are forgotten.
    std::erase_if(files_, [this](const auto &entry) { return entry.second.seen != pass_; });
}

void ICalEventStore::visitFolder(const std::string &path, int depth)
{
    watcher_.watch(path);
    DIR *dir = ::opendir(path.c_str());
    if (!dir)
        return;
    while (const dirent *e = ::readdir(dir)) {
        if (e->d_name[0] == '.')
            continue;
        const std::string child = path + "/" + e->d_name;
        unsigned char type = e->d_type;
        if (type == DT_UNKNOWN || type == DT_LNK) {
            struct stat info;
            if (::stat(child.c_str(), &info) != 0)
                continue;
            // Linked folders are not followed: they could loop.
            type = S_ISREG(info.st_mode) ? DT_REG : (S_ISDIR(info.st_mode) && e->d_type != DT_LNK) ? DT_DIR : DT_UNKNOWN;
        }
        if (type == DT_DIR && depth < kMaxFolderDepth)
            visitFolder(child, depth + 1);
        else if (type == DT_REG && isCalendarName(e->d_name))
            visitFile(child);
    }
    ::closedir(dir);
}

void ICalEventStore::visitFile(const std::string &path)
{
    struct stat info;
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return;
    watcher_.watch(path);
    const qint64 modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    CachedFile &cached = files_[path];
    if (cached.seen == pass_)
        return; // named twice (a file inside a chosen folder, chosen again): counted once
    if (cached.seen == 0 || cached.modifiedNs != modified || cached.size != info.st_size || cached.inode != info.st_ino) {
        cached.modifiedNs = modified;
        cached.size = info.st_size;
        cached.inode = info.st_ino;
        cached.file.reset();
        if (info.st_size <= maxFileBytes)
            if (const auto text = readWhole(path, info.st_size))
                cached.file = std::make_unique<ICalendarFile>(*text, floatingZone_);
    }
    cached.seen = pass_;
    if (cached.file)
        current_.push_back(cached.file.get());
}

void ICalEventStore::requestFullAccess(std::function<void(bool)> done)
{
    if (!chooser_) {
        done(false);
        return;
    }
    std::weak_ptr<int> alive = alive_;
    chooser_([this, alive, done = std::move(done)](QStringList chosen) {
        if (alive.expired() || chosen.isEmpty()) {
            done(false);
            return;
        }
        QJsonArray paths;
        for (const QString &path : chosen)
            paths.append(QFileInfo(path).absoluteFilePath());
        defaults_.set(sourcesKey, QString::fromUtf8(QJsonDocument(paths).toJson(QJsonDocument::Compact)));
        files_.clear();
        walkedSources_.clear();
        current_.clear();
        done(hasFullAccess());
    });
}

} // namespace vorelo
