/*
 * Holds the entries the catalogue view shows and where they came from. The constructor fills them
 * from the process-wide memo or the local files. refresh() hands a copy of the loader to a worker
 * thread and picks up its result in finishRefresh(). Every update goes through apply(), which
 * filters the entries for this host and emits each signal only when its value changes.
 */
#include "bramble/MoreAppsList.hpp"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace bramble {

std::optional<MoreAppsList::Memo> &MoreAppsList::memo()
{
    // A single static shared by every list in the process, with no locking, which the
    // main-thread-only rule allows.
    static std::optional<Memo> shared;
    return shared;
}

MoreAppsList::MoreAppsList(MoreAppsConfig config, MoreAppsLoader loader, bool memoize, QObject *parent)
    : QObject(parent), config_(std::move(config)), loader_(std::move(loader)), memoize_(memoize)
{
    // A memo skips the file reads entirely and shows the memo's feed with its recorded source.
    if (memoize_ && memo()) {
        apply(memo()->feed, memo()->source);
        return;
    }
    const auto [feed, source] = loader_.loadLocal();
    // Nothing local: the list stays empty with source none until a refresh brings a feed.
    if (!feed)
        return;
    apply(*feed, source);
    if (memoize_)
        memo() = Memo{*feed, source};
}

MoreAppsList::~MoreAppsList() = default;

bool MoreAppsList::isRefreshing() const
{
    return !running_.isNull();
}

void MoreAppsList::refresh()
{
    if (!config_.allowsNetwork) {
        emit refreshFinished();
        return;
    }
    // While a worker runs, a second call starts nothing; the running one's refreshFinished serves
    // both callers.
    if (running_)
        return;
    // The worker gets its own copy of the loader: files and network only, nothing of this object.
    auto *watcher = new QFutureWatcher<std::optional<MoreAppsFeed>>(this);
    running_ = watcher;
    connect(watcher, &QFutureWatcherBase::finished, this, &MoreAppsList::finishRefresh);
    // The lambda captures the loader by value, so the worker never touches this object.
    watcher->setFuture(QtConcurrent::run([loader = loader_] { return loader.refresh(); }));
}

void MoreAppsList::finishRefresh()
{
    auto *watcher = running_.data();
    // Cleared first, so a slot on refreshFinished that calls refresh() again can start a new
    // worker.
    running_.clear();
    // The guarded pointer is null if the watcher was destroyed before its finished signal was
    // handled.
    if (!watcher)
        return;
    const std::optional<MoreAppsFeed> feed = watcher->result();
    // Deferred deletion, because this runs inside the watcher's own finished signal.
    watcher->deleteLater();
    // An absent result (not due, not modified or failed) leaves the entries and source as they
    // were.
    if (feed) {
        apply(*feed, MoreAppsSource::network);
        // A list made later in this process shows it at once, as the cached copy it now is.
        if (memoize_)
            memo() = Memo{*feed, MoreAppsSource::cache};
    }
    emit refreshFinished();
}

void MoreAppsList::apply(const MoreAppsFeed &feed, MoreAppsSource source)
{
    std::vector<MoreAppsEntry> entries = filtered(feed.apps);
    // An identical entry list emits nothing; for example, a network feed equal to the cache
    // changes only the source.
    if (entries != apps_) {
        apps_ = std::move(entries);
        emit appsChanged();
    }
    if (source != source_) {
        source_ = source;
        emit sourceChanged();
    }
}

std::vector<MoreAppsEntry> MoreAppsList::filtered(const std::vector<MoreAppsEntry> &entries) const
{
    std::vector<MoreAppsEntry> out;
    for (const MoreAppsEntry &entry : entries) {
        // Drops this app by id, drops it by bundle id when both sides have one, and on non-direct
        // builds drops every entry that is not an App Store entry.
        if (entry.id == config_.thisApp)
            continue;
        if (config_.bundleID && entry.bundleId && *config_.bundleID == *entry.bundleId)
            continue;
        if (!config_.isDirect && !entry.isAppStore())
            continue;
        out.push_back(entry);
    }
    return out;
}

} // namespace bramble
