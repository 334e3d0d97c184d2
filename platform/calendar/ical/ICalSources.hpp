#pragma once
#include "platform/calendar/EventStore.hpp"
#include "platform/calendar/ical/ChangeWatcher.hpp"
#include "platform/calendar/ical/ICalendarFile.hpp"

#include <QStringList>
#include <ctime>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace vorelo {

// The events of the calendar files and folders the user chose, read and expanded on the calling
// thread (one thread only). Parsed files are kept and read again only when they change; one query
// takes at most ICalendarFile::stepsPerQuery recurrence steps over all its files.
class ICalSources {
public:
    // Files above this size are not read.
    static constexpr qint64 maxFileBytes = 32 * 1024 * 1024;

    // floatingZone: the user's time zone (IANA id), for times written without one.
    explicit ICalSources(std::string floatingZone);
    ~ICalSources();

    // The occurrences overlapping [from, to] (Unix seconds) in the chosen files and folders.
    std::vector<CalendarEvent> events(const QStringList &sources, std::time_t from, std::time_t to);
    // Recurrence steps the last query took.
    long lastSteps() const { return lastSteps_; }
    // Drops every parsed file, as after a new choice.
    void forget();

private:
    void rescan(const QStringList &sources);
    void visitFile(const std::string &path);
    void visitFolder(const std::string &path, int depth);

    struct CachedFile {
        qint64 modifiedNs = 0;
        qint64 size = 0;
        quint64 inode = 0;
        std::unique_ptr<ICalendarFile> file; // none for a file that could not be read
        unsigned seen = 0;
    };

    std::string floatingZone_;
    std::unordered_map<std::string, CachedFile> files_;
    unsigned pass_ = 0;
    // The parsed files of the last walk, in walk order; walked again only after a change.
    std::vector<ICalendarFile *> current_;
    QStringList walkedSources_;
    bool walked_ = false;
    ChangeWatcher watcher_;
    // The file whose rules step first when the budget is short: where the last query stopped.
    size_t resume_ = 0;
    long lastSteps_ = 0;
};

} // namespace vorelo
