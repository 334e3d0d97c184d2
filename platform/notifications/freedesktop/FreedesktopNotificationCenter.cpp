#include "platform/notifications/freedesktop/FreedesktopNotificationCenter.hpp"

#include "platform/notifications/gnome/GnomeNotificationSwitch.hpp"

#include <QDBusMessage>
#include <QDir>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QLoggingCategory>
#include <QPointer>
#include <QVariantMap>
#include <algorithm>

namespace vorelo {

namespace {
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");
// The sound theme's name for an ordinary notification.
const QString defaultSoundName = QStringLiteral("message-new-instant");

QString escapeMarkup(const QString &text)
{
    return text.toHtmlEscaped();
}
} // namespace

FreedesktopNotificationCenter::FreedesktopNotificationCenter(QDBusConnection bus, Options options, QObject *parent)
    : NotificationCenter(parent), bus_(std::move(bus)), options_(std::move(options))
{
    // Naming the service makes Qt accept these signals only from the current owner of the name.
    bus_.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                 SLOT(onActionInvoked(uint, QString)));
    bus_.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                 SLOT(onNotificationClosed(uint, uint)));
    // The bus tells when the name changes hands: nothing is asked while it does not.
    auto *serverWatcher = new QDBusServiceWatcher(service, bus_, QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(serverWatcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) { serverChanged(newOwner); });

    if (options_.shownRecord.isEmpty())
        return;
    const ShownNotifications leftovers = ShownNotifications::read(options_.shownRecord);
    auto getId = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(getId, options_.callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, leftovers](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        QDBusPendingReply<QString> reply = *w;
        if (reply.isError())
            return;
        busId_ = reply.value();
        if (leftovers.busId == busId_)
            withdrawLeftovers(leftovers);
        saveRecord(); // forgets the leftovers, keeps what this run posted meanwhile
    });
}

QString FreedesktopNotificationCenter::standardShownRecord()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/vorelo/shown-notifications.json");
}

void FreedesktopNotificationCenter::withdrawLeftovers(const ShownNotifications &leftovers)
{
    // Ids are only meaningful to the server instance that gave them; a restarted server may have
    // handed the same ids to another application since.
    auto getOwner = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                                   QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetNameOwner"));
    getOwner << service;
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(getOwner, options_.callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, leftovers](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        QDBusPendingReply<QString> reply = *w;
        if (reply.isError() || reply.value() != leftovers.server)
            return;
        for (const uint id : leftovers.ids) {
            auto msg = QDBusMessage::createMethodCall(leftovers.server, path, interface, QStringLiteral("CloseNotification"));
            msg << id;
            bus_.asyncCall(msg, options_.callTimeoutMs);
        }
    });
}

void FreedesktopNotificationCenter::saveRecord()
{
    if (options_.shownRecord.isEmpty() || busId_.isEmpty())
        return;
    ShownNotifications record{busId_, server_, {}};
    for (auto it = posted_.cbegin(); it != posted_.cend(); ++it)
        if (!closed_.contains(it.key()) && it->server == server_)
            record.ids << it.key();
    std::sort(record.ids.begin(), record.ids.end());
    ShownNotifications::write(options_.shownRecord, record);
}

std::unique_ptr<FreedesktopNotificationCenter> FreedesktopNotificationCenter::forThisSession(QDBusConnection sessionBus,
                                                                                            const QString &appName,
                                                                                            const QString &desktopId)
{
    Options options;
    options.appName = appName;
    options.desktopEntry = desktopId;
    options.appIcon = desktopId;
    options.shownRecord = standardShownRecord();
    // Owned by the center, so that it answers only while the center is there to hear it.
    auto *gnome = new GnomeNotificationSwitch(desktopId);
    options.switchedOff = [gnome](std::function<void(bool)> done) { gnome->read(std::move(done)); };
    if (GnomeNotificationSwitch::appliesHere())
        gnome->watch(sessionBus);
    auto center = std::make_unique<FreedesktopNotificationCenter>(std::move(sessionBus), std::move(options));
    gnome->setParent(center.get());
    connect(gnome, &GnomeNotificationSwitch::moved, center.get(), &FreedesktopNotificationCenter::desktopSwitchMoved);
    return center;
}

void FreedesktopNotificationCenter::setCategories(const QList<NotificationCategory> &categories)
{
    categories_ = categories;
}

QStringList FreedesktopNotificationCenter::actionsFor(const QString &category) const
{
    QStringList actions;
    for (const auto &c : categories_) {
        if (c.identifier != category)
            continue;
        for (const auto &a : c.actions)
            actions << a.identifier << a.title;
        // A click on the body arrives as the default action. Most servers show no button for it,
        // but some list it with the others (dunst's action menu), so it carries its title.
        if (!c.defaultActionTitle.isEmpty())
            actions << QString::fromLatin1(defaultActionIdentifier) << c.defaultActionTitle;
    }
    return actions;
}

void FreedesktopNotificationCenter::add(const NotificationRequest &request)
{
    if (switchReading_) {
        held_ << request;
        return;
    }
    if (switchOff_) {
        // The desktop would drop it without a word. Handed back later, as any answer comes.
        const quint64 generation = generation_;
        QMetaObject::invokeMethod(this, [this, generation, request] {
            if (generation == generation_)
                emit undelivered(request);
        }, Qt::QueuedConnection);
        return;
    }
    post(request);
}

void FreedesktopNotificationCenter::post(const NotificationRequest &request)
{
    QVariantMap hints;
    if (!options_.desktopEntry.isEmpty())
        hints.insert(QStringLiteral("desktop-entry"), options_.desktopEntry);
    if (request.defaultSound)
        hints.insert(QStringLiteral("sound-name"), defaultSoundName);
    // Normal, not critical: a critical reminder would break through the desktop's Do Not Disturb.
    hints.insert(QStringLiteral("urgency"), QVariant::fromValue(uchar(1)));
    // Servers that read markup in the body would otherwise take '<' and '&' as tags.
    const bool markup = !capabilities_ || capabilities_->contains(QStringLiteral("body-markup"));
    auto msg = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
    msg << options_.appName << uint(0) << options_.appIcon << request.title
        << (markup ? escapeMarkup(request.body) : request.body) << actionsFor(request.categoryIdentifier) << hints
        << int(neverExpire);
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(msg, options_.callTimeoutMs), this);
    const quint64 generation = generation_;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, generation, request](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        QDBusPendingReply<uint> reply = *w;
        if (reply.isError()) {
            if (generation == generation_)
                emit undelivered(request);
            return;
        }
        const uint id = reply.value();
        const QString server = w->reply().service();
        if (generation != generation_) {
            closeNotification(id, server);
            return;
        }
        if (switchOff_ || (owner_ && server != *owner_)) {
            // Turned off while on its way, so the desktop hides it; or its server gave up the
            // name meanwhile and will not be there to answer.
            closeNotification(id, server);
            emit undelivered(request);
            return;
        }
        server_ = server;
        posted_.insert(id, Posted{request, server_});
        saveRecord();
    });
}

void FreedesktopNotificationCenter::closeNotification(uint id, const QString &server)
{
    // Addressed to the server that gave the id: another one may have given it to someone else.
    auto msg = QDBusMessage::createMethodCall(server, path, interface, QStringLiteral("CloseNotification"));
    msg << id;
    bus_.asyncCall(msg, options_.callTimeoutMs);
}

QList<NotificationRequest> FreedesktopNotificationCenter::takeBackShown(const std::function<bool(const Posted &)> &which)
{
    QList<NotificationRequest> taken;
    for (auto it = posted_.begin(); it != posted_.end();) {
        if (!which(*it)) {
            ++it;
            continue;
        }
        if (!closed_.contains(it.key())) {
            closeNotification(it.key(), it->server);
            if (!it->answered)
                taken << it->request;
        }
        closed_.remove(it.key());
        it = posted_.erase(it);
    }
    saveRecord();
    return taken;
}

void FreedesktopNotificationCenter::serverChanged(const QString &newOwner)
{
    capabilities_.reset();
    owner_ = newOwner;
    // Whatever another server showed is gone with it, or shown by one we no longer talk to.
    const QList<NotificationRequest> lost = takeBackShown([&](const Posted &p) { return p.server != newOwner; });
    for (const NotificationRequest &request : lost)
        emit undelivered(request);
    emit authorizationChanged();
}

void FreedesktopNotificationCenter::desktopSwitchMoved()
{
    if (!options_.switchedOff)
        return;
    ++switchMoves_;
    if (!switchReading_)
        readSwitch();
}

void FreedesktopNotificationCenter::readSwitch()
{
    switchReading_ = true;
    QPointer<FreedesktopNotificationCenter> self(this);
    const quint64 moves = switchMoves_;
    options_.switchedOff([self, moves](bool off) {
        if (self)
            self->switchRead(moves, off);
    });
}

void FreedesktopNotificationCenter::switchRead(quint64 moves, bool off)
{
    if (moves != switchMoves_) {
        readSwitch(); // it moved again while being read
        return;
    }
    switchReading_ = false;
    switchOff_ = off;
    const QList<NotificationRequest> held = std::exchange(held_, {});
    if (off) {
        // The desktop hides what it still shows of ours, and tells nobody.
        QList<NotificationRequest> lost = takeBackShown([](const Posted &) { return true; });
        lost << held;
        for (const NotificationRequest &request : lost)
            emit undelivered(request);
    } else {
        for (const NotificationRequest &request : held)
            post(request);
    }
    emit authorizationChanged();
}

void FreedesktopNotificationCenter::removeAllDelivered()
{
    ++generation_;
    held_.clear();
    takeBackShown([](const Posted &) { return true; });
}

void FreedesktopNotificationCenter::authorizationStatus(std::function<void(NotificationAuthorization)> done)
{
    auto msg = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetCapabilities"));
    auto *watcher = new QDBusPendingCallWatcher(bus_.asyncCall(msg, options_.callTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, done = std::move(done)](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        QDBusPendingReply<QStringList> reply = *w;
        if (reply.isError()) {
            done(NotificationAuthorization::denied);
            return;
        }
        capabilities_ = reply.value();
        if (!capabilities_->contains(QStringLiteral("actions"))) {
            done(NotificationAuthorization::denied);
            return;
        }
        if (!options_.switchedOff) {
            done(NotificationAuthorization::authorized);
            return;
        }
        // A server that takes our notifications may still drop them: the desktop's own switch.
        QPointer<FreedesktopNotificationCenter> self(this);
        const quint64 moves = switchMoves_;
        options_.switchedOff([self, done, moves](bool off) {
            if (!self)
                return;
            if (moves == self->switchMoves_ && !self->switchReading_)
                self->switchOff_ = off; // nothing moved since this read began
            done(off ? NotificationAuthorization::denied : NotificationAuthorization::authorized);
        });
    });
}

void FreedesktopNotificationCenter::requestAuthorization(std::function<void(bool granted)> done)
{
    // There is nothing to ask on this desktop: the answer is whether we may post.
    authorizationStatus([done = std::move(done)](NotificationAuthorization status) {
        done(status == NotificationAuthorization::authorized);
    });
}

void FreedesktopNotificationCenter::onActionInvoked(uint id, const QString &actionKey)
{
    const auto it = posted_.find(id);
    if (it == posted_.end())
        return; // another application's notification
    it->answered = true;
    emit responseReceived(actionKey, it->request.categoryIdentifier);
}

void FreedesktopNotificationCenter::onNotificationClosed(uint id, uint reason)
{
    Q_UNUSED(reason);
    // Some servers announce the close before the action that caused it, so the id keeps its
    // category until we withdraw it; it only needs no CloseNotification any more.
    if (posted_.contains(id)) {
        closed_.insert(id);
        saveRecord();
    }
}

} // namespace vorelo
