/*
 * Chooses the tray backend by whether the notifier watcher owns its name on the session bus, and
 * swaps it as that changes. The constructor reads the state once and then follows owner changes.
 * Each change goes through choose(), which rebuilds the backend only when its kind differs and
 * forwards the backend's signals. setFace and setMenu cache their values, so a rebuilt backend
 * gets them back.
 */
#include "platform/tray/SystemTrayItem.hpp"

#include "platform/tray/sni/StatusNotifierItem.hpp"
#include "platform/tray/xembed/XEmbedTrayItem.hpp"

#include <QDBusConnectionInterface>
#include <QDBusServiceWatcher>

namespace vorelo {

SystemTrayItem::SystemTrayItem(QDBusConnection bus, Options options, QObject *parent)
    : TrayItem(parent), bus_(std::move(bus)), options_(std::move(options))
{
    const QString watcher = QString::fromLatin1(StatusNotifierItem::watcherService);
    bool runs = false;
    if (bus_.isConnected()) {
        runs = bus_.interface()->isServiceRegistered(watcher).value();
        // An empty new owner means the watcher left; any other owner means one now runs.
        auto *follow = new QDBusServiceWatcher(watcher, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(follow, &QDBusServiceWatcher::serviceOwnerChanged, this,
                [this](const QString &, const QString &, const QString &owner) { choose(!owner.isEmpty()); });
    }
    choose(runs);
}

SystemTrayItem::~SystemTrayItem() = default;

void SystemTrayItem::choose(bool watcherRuns)
{
    // A new owner of the watcher name while a notifier item already exists keeps the current
    // backend.
    if (backend_ && watcherRuns == notifierItem_)
        return;
    notifierItem_ = watcherRuns;
    // The old backend is destroyed before the new one is built, which also drops its forwarded
    // connections.
    backend_.reset();
    if (watcherRuns)
        backend_ = std::make_unique<StatusNotifierItem>(
            bus_, StatusNotifierItem::Options{options_.id, options_.title,
                                              StatusNotifierItem::hostShowsLabels(options_.currentDesktop)});
    else
        backend_ = std::make_unique<XEmbedTrayItem>();
    connect(backend_.get(), &TrayItem::activated, this, &TrayItem::activated);
    connect(backend_.get(), &TrayItem::hostChanged, this, &TrayItem::hostChanged);
    // The cached menu and face are replayed so the new backend shows what the old one did.
    backend_->setMenu(menu_);
    backend_->setFace(face_);
    emit hostChanged();
}

void SystemTrayItem::setFace(const TrayFace &face)
{
    face_ = face;
    backend_->setFace(face_);
}

void SystemTrayItem::setMenu(const QList<TrayMenuEntry> &entries)
{
    menu_ = entries;
    backend_->setMenu(menu_);
}

} // namespace vorelo
