#include "platform/notifications/freedesktop/FreedesktopNotificationCenter.hpp"

#include "platform/notifications/gnome/GnomeNotificationSwitch.hpp"

#include <QDBusMessage>
#include <QDir>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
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
    auto center = std::make_unique<FreedesktopNotificationCenter>(std::move(sessionBus), std::move(options));
    gnome->setParent(center.get());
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
    const QString category = request.categoryIdentifier;
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, generation, category](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        QDBusPendingReply<uint> reply = *w;
        if (reply.isError())
            return;
        const uint id = reply.value();
        if (generation != generation_) {
            closeNotification(id);
            return;
        }
        server_ = w->reply().service();
        posted_.insert(id, Posted{category, server_});
        saveRecord();
    });
}

void FreedesktopNotificationCenter::closeNotification(uint id)
{
    auto msg = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("CloseNotification"));
    msg << id;
    bus_.asyncCall(msg, options_.callTimeoutMs);
}

void FreedesktopNotificationCenter::removeAllDelivered()
{
    ++generation_;
    for (auto it = posted_.cbegin(); it != posted_.cend(); ++it)
        if (!closed_.contains(it.key()))
            closeNotification(it.key());
    posted_.clear();
    closed_.clear();
    saveRecord();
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
        options_.switchedOff([self, done](bool off) {
            if (self)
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
    const auto it = posted_.constFind(id);
    if (it == posted_.cend())
        return; // another application's notification
    emit responseReceived(actionKey, it->category);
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
