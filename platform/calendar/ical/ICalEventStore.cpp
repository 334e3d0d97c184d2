/*
 * Serves calendar events from a snapshot that one worker thread builds with ICalSources. prepare()
 * posts the latest Request under mutex_; work() takes it, reads outside the lock, publishes
 * prepared_ and wakes waiters on idle_. events() filters that snapshot and asks again, so it never
 * waits on files.
 */
#include "platform/calendar/ical/ICalEventStore.hpp"

#include "kit/JsonFields.hpp"
#include "platform/calendar/ical/ICalSources.hpp"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <chrono>
#include <cmath>

namespace vorelo {

namespace {

// The chosen paths as stored: a JSON array of absolute paths.
QStringList decodeSources(const QString &stored)
{
    QStringList out;
    // A value that does not parse as a JSON array yields no sources; non-string and relative
    // entries are dropped one by one.
    const nlohmann::json paths = tamble::json::parse(stored.toStdString());
    if (!paths.is_array())
        return out;
    for (const auto &p : paths)
        if (const auto path = tamble::json::string(p)) {
            const QString source = QString::fromStdString(*path);
            if (QDir::isAbsolutePath(source))
                out << source;
        }
    return out;
}

} // namespace

ICalEventStore::ICalEventStore(Defaults &defaults, Chooser chooser, std::string floatingZone)
    : defaults_(defaults), chooser_(std::move(chooser))
{
    thread_ = std::thread([this, zone = std::move(floatingZone)] { work(zone); });
    const QStringList chosen = sources();
    if (!chosen.isEmpty()) {
        // Posts a request around now (60 s either side, plus preparedAheadSeconds ahead) so that
        // the first events() call can find something ready.
        const std::time_t now = std::time(nullptr);
        prepare(chosen, now - 60, now + 60);
    }
}

ICalEventStore::~ICalEventStore()
{
    {
        std::lock_guard lock(mutex_);
        // stop_ is set under the lock so the worker's wait predicate cannot miss it; the join then
        // waits for any read in progress to finish.
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

QStringList ICalEventStore::sources() const
{
    const auto stored = defaults_.string(sourcesKey);
    return stored ? decodeSources(*stored) : QStringList();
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
    // Bounds are widened outward to whole seconds, so the request covers the whole query: 10.4 to
    // 20.2 becomes 10 to 21.
    const auto lo = std::time_t(std::floor(from.toUnix()));
    const auto hi = std::time_t(std::ceil(to.toUnix()));
    {
        std::lock_guard lock(mutex_);
        // What is ready, even when it was prepared a moment ago for a slightly earlier time.
        if (prepared_ && prepared_->sources == chosen)
            for (const CalendarEvent &e : prepared_->events)
                if (e.start <= to && e.end >= from)
                    out.push_back(e);
    }
    // Asked even when the snapshot matched, so the next query sees the files' latest state; with
    // no sources nothing is asked for.
    if (!chosen.isEmpty())
        prepare(chosen, lo, hi);
    return out;
}

void ICalEventStore::prepare(const QStringList &sources, std::time_t from, std::time_t to)
{
    {
        std::lock_guard lock(mutex_);
        // Only the latest request matters: an older one still waiting is replaced.
        request_ = Request{sources, from, to + preparedAheadSeconds};
    }
    wake_.notify_all();
}

bool ICalEventStore::waitUntilPrepared(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(mutex_);
    // Idle means no request waiting and none being read. The check runs under the lock the worker
    // uses, so a request that was taken but not yet finished still counts as pending.
    return idle_.wait_for(lock, timeout, [this] { return !request_ && !working_; });
}

void ICalEventStore::work(std::string floatingZone)
{
    ICalSources calendars(std::move(floatingZone));
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || request_; });
        if (stop_)
            return;
        // The request is moved out and cleared before unlocking, so a prepare() arriving during
        // the read queues a new one instead of being lost.
        const Request request = std::move(*request_);
        request_.reset();
        const bool forget = std::exchange(forget_, false);
        working_ = true;
        lock.unlock();

        if (forget)
            calendars.forget();
        std::vector<CalendarEvent> found = calendars.events(request.sources, request.from, request.to);

        lock.lock();
        // The snapshot keeps the sources it was built for; events() serves it only while they
        // still match the stored choice.
        prepared_ = Prepared{request.sources, request.from, request.to, std::move(found)};
        working_ = false;
        idle_.notify_all();
    }
}

void ICalEventStore::requestFullAccess(std::function<void(bool)> done)
{
    if (!chooser_) {
        done(false);
        return;
    }
    // The chooser may answer after this store is destroyed; the weak pointer to alive_ has expired
    // by then, and the callback reports false without touching members.
    std::weak_ptr<int> alive = alive_;
    chooser_(sources(), [this, alive, done = std::move(done)](QStringList chosen) {
        if (alive.expired()) {
            done(false);
            return;
        }
        if (chosen.isEmpty()) {
            done(hasFullAccess()); // cancelled: the calendars chosen before stay
            return;
        }
        QJsonArray paths;
        for (const QString &path : chosen)
            paths.append(QFileInfo(path).absoluteFilePath());
        defaults_.set(sourcesKey, QString::fromUtf8(QJsonDocument(paths).toJson(QJsonDocument::Compact)));
        {
            std::lock_guard lock(mutex_);
            // Cleared so that events() returns nothing from the old choice; forget_ makes the
            // worker drop its cached files before the next read.
            forget_ = true;
            prepared_.reset();
        }
        const std::time_t now = std::time(nullptr);
        prepare(sources(), now - 60, now + 60);
        done(hasFullAccess());
    });
}

} // namespace vorelo
