#pragma once
#include "platform/calendar/EventStore.hpp"
#include "platform/defaults/Defaults.hpp"

#include <QStringList>
#include <chrono>
#include <condition_variable>
#include <ctime>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace vorelo {

// The user's calendars as iCalendar files (an exported .ics, or a synced folder of them). "Full
// access" means the user chose files or folders and at least one of them can be read; the choice
// lives in the standard defaults. Reading, parsing and expanding happen on a thread of their own:
// a query answers at once with what that thread has prepared and asks it to prepare again, a few
// hours ahead, so the next query finds the files' latest state ready.
class ICalEventStore : public EventStore {
public:
    // Asks the user for calendar files or folders, showing the current choice (none at first);
    // calls done with the chosen paths, or with none when the user cancelled.
    using Chooser = std::function<void(const QStringList &current, std::function<void(QStringList chosen)> done)>;
    // The defaults key of the chosen paths (a JSON array of absolute paths).
    static constexpr const char *sourcesKey = "calendar.sources";
    // How far past a query occurrences are prepared, so that the first check after a quiet while
    // (no reminder due) is answered from the calendar as it was at the last one.
    static constexpr std::time_t preparedAheadSeconds = 6 * 3600;

    // floatingZone: the user's time zone (IANA id), for times written without one. Starts preparing
    // the chosen calendars around the current time at once.
    ICalEventStore(Defaults &defaults, Chooser chooser, std::string floatingZone);
    // Waits for the calendar thread to finish what it is reading.
    ~ICalEventStore() override;
    ICalEventStore(const ICalEventStore &) = delete;
    ICalEventStore &operator=(const ICalEventStore &) = delete;

    bool hasFullAccess() const override;
    // The prepared occurrences overlapping [from, to]; never waits for the calendar files. Empty
    // until the calendar thread has prepared the chosen files once.
    std::vector<CalendarEvent> events(tamble::Date from, tamble::Date to) override;
    // Opens the chooser on the current choice: a new choice replaces it, a cancelled one keeps it
    // (done tells whether that one can still be read).
    void requestFullAccess(std::function<void(bool granted)> done) override;

    QStringList sources() const;
    // Waits until every preparation asked for so far is done; false when timeout passed first.
    bool waitUntilPrepared(std::chrono::milliseconds timeout);

private:
    struct Request {
        QStringList sources;
        std::time_t from = 0;
        std::time_t to = 0;
    };
    struct Prepared {
        QStringList sources;
        std::time_t from = 0;
        std::time_t to = 0;
        std::vector<CalendarEvent> events;
    };

    void prepare(const QStringList &sources, std::time_t from, std::time_t to);
    void work(std::string floatingZone);

    Defaults &defaults_;
    Chooser chooser_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);

    // Shared with the calendar thread, under mutex_.
    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::optional<Request> request_;
    std::optional<Prepared> prepared_;
    bool working_ = false;
    bool forget_ = false;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace vorelo
