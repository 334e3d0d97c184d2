#pragma once
#include "platform/calendar/EventStore.hpp"
#include "platform/calendar/ical/ChangeWatcher.hpp"
#include "platform/calendar/ical/ICalendarFile.hpp"
#include "platform/defaults/Defaults.hpp"

#include <QStringList>
#include <memory>
#include <string>
#include <unordered_map>

namespace vorelo {

// The user's calendars as iCalendar files (an exported .ics, or a synced folder of them). "Full
// access" means the user chose files or folders and at least one of them can be read; the choice
// lives in the standard defaults. Parsed files are kept and read again only when they change.
class ICalEventStore : public EventStore {
public:
    // Asks the user for calendar files or folders; calls done with the chosen paths, or with none
    // when the user cancelled.
    using Chooser = std::function<void(std::function<void(QStringList chosen)> done)>;
    // The defaults key of the chosen paths (a JSON array of absolute paths).
    static constexpr const char *sourcesKey = "calendar.sources";
    // Files above this size are not read.
    static constexpr qint64 maxFileBytes = 32 * 1024 * 1024;

    // floatingZone: the user's time zone (IANA id), for times written without one.
    ICalEventStore(Defaults &defaults, Chooser chooser, std::string floatingZone);
    ~ICalEventStore() override;

    bool hasFullAccess() const override;
    std::vector<CalendarEvent> events(tamble::Date from, tamble::Date to) override;
    void requestFullAccess(std::function<void(bool granted)> done) override;

    QStringList sources() const;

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

    Defaults &defaults_;
    Chooser chooser_;
    std::string floatingZone_;
    std::unordered_map<std::string, CachedFile> files_;
    unsigned pass_ = 0;
    // The parsed files of the last walk, in walk order; walked again only after a change.
    std::vector<ICalendarFile *> current_;
    QStringList walkedSources_;
    ChangeWatcher watcher_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

} // namespace vorelo
