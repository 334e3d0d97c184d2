#pragma once
#include "bramble/MoreAppsConfig.hpp"
#include "bramble/MoreAppsFeed.hpp"
#include "bramble/MoreAppsLoader.hpp"
#include "bramble/MoreAppsSource.hpp"

#include <QObject>
#include <QPointer>
#include <optional>
#include <vector>

template <typename T> class QFutureWatcher;

namespace bramble {

// The entries the catalogue view shows. Fills itself at once from the process's memo, the cache or
// the built-in copy, and refreshes from the network off the main thread when allowed. Main thread only.
class MoreAppsList : public QObject {
    Q_OBJECT
public:
    struct Memo {
        MoreAppsFeed feed;
        MoreAppsSource source;
    };

    MoreAppsList(MoreAppsConfig config, MoreAppsLoader loader, bool memoize, QObject *parent = nullptr);
    ~MoreAppsList() override;

    const std::vector<MoreAppsEntry> &apps() const { return apps_; }
    MoreAppsSource source() const { return source_; }
    const MoreAppsConfig &config() const { return config_; }
    const MoreAppsLoader &loader() const { return loader_; }

    // One network attempt on a worker thread; refreshFinished() follows when it is over (at once
    // when the network is not allowed). A refresh asked for while one runs joins it.
    void refresh();
    bool isRefreshing() const;
    // Shows the feed's entries for this host, from the given source.
    void apply(const MoreAppsFeed &feed, MoreAppsSource source);
    std::vector<MoreAppsEntry> filtered(const std::vector<MoreAppsEntry> &entries) const;

    // The last catalogue any memoizing list applied in this process; memory only.
    static std::optional<Memo> &memo();

signals:
    void appsChanged();
    void sourceChanged();
    void refreshFinished();

private:
    void finishRefresh();

    MoreAppsConfig config_;
    MoreAppsLoader loader_;
    bool memoize_;
    std::vector<MoreAppsEntry> apps_;
    MoreAppsSource source_ = MoreAppsSource::none;
    QPointer<QFutureWatcher<std::optional<MoreAppsFeed>>> running_;
};

} // namespace bramble
