#include "platform/calendar/ical/ICalSources.hpp"

#include "platform/files/RegularFile.hpp"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

namespace vorelo {

namespace {

// Synced calendar folders nest a calendar per sub-folder; deeper trees are not calendars.
constexpr int kMaxFolderDepth = 4;

bool isCalendarName(const char *name)
{
    const size_t n = std::strlen(name);
    return n > 4 && strcasecmp(name + n - 4, ".ics") == 0;
}

} // namespace

ICalSources::ICalSources(std::string floatingZone) : floatingZone_(std::move(floatingZone)) {}

ICalSources::~ICalSources() = default;

void ICalSources::forget()
{
    files_.clear();
    current_.clear();
    walkedSources_.clear();
    walked_ = false;
}

std::vector<CalendarEvent> ICalSources::events(const QStringList &sources, std::time_t from, std::time_t to)
{
    std::vector<CalendarEvent> out;
    lastSteps_ = 0;
    if (watcher_.changed() || !walked_ || sources != walkedSources_)
        rescan(sources);

    // Every rule gets its share first, so no rule starves the others; what is left goes to the
    // rules that still need steps, from where the last query ran out.
    size_t rules = 0;
    for (ICalendarFile *file : current_)
        rules += file->ruleCount(from, to);
    StepBudget budget{ICalendarFile::stepsPerQuery,
                      std::max<long>(1, ICalendarFile::stepsPerQuery / long(std::max<size_t>(rules, 1))), 0};
    for (ICalendarFile *file : current_)
        file->advance(from, to, budget);
    budget.perRule = budget.left;
    for (size_t k = 0; k < current_.size() && budget.left > 0; ++k) {
        const size_t i = (resume_ + k) % current_.size();
        current_[i]->advance(from, to, budget);
        if (budget.left <= 0)
            resume_ = i;
    }
    for (const ICalendarFile *file : current_)
        file->collect(from, to, out);
    lastSteps_ = budget.taken;
    return out;
}

// Walks the chosen files and folders again, reading only the files that changed, and watches
// everything walked so that the next change is noticed.
void ICalSources::rescan(const QStringList &chosen)
{
    ++pass_;
    current_.clear();
    watcher_.restart();
    walkedSources_ = chosen;
    walked_ = true;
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
    resume_ = 0;
}

void ICalSources::visitFolder(const std::string &path, int depth)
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

void ICalSources::visitFile(const std::string &path)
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
        // Bounded and non-blocking: the name may be a FIFO or a huge file by the time it is opened.
        const RegularFileRead read = readRegularFile(QFile::decodeName(path.c_str()), maxFileBytes);
        if (read.outcome == RegularFileRead::Outcome::read)
            cached.file = std::make_unique<ICalendarFile>(std::string_view(read.bytes.constData(), size_t(read.bytes.size())),
                                                          floatingZone_);
    }
    cached.seen = pass_;
    if (cached.file)
        current_.push_back(cached.file.get());
}

} // namespace vorelo
