/*
 * Runs the tray item as a StatusNotifierItem. The constructor exports the item and its menu on the
 * given connection under a service name unique to the process and instance, then asks the watcher
 * to register it. Registration is asynchronous: its reply, and each change of the watcher's owner,
 * set registered_, which isShown reports and whose changes emit hostChanged. setFace draws one
 * pixmap per size in iconSizes and signals through the adaptor which properties hosts should read
 * again. Clicks arrive through clickedAt, which records the point for anchor and emits activated.
 */
#include "platform/tray/sni/StatusNotifierItem.hpp"

#include "platform/tray/sni/DBusMenu.hpp"
#include "platform/tray/sni/StatusNotifierAdaptor.hpp"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QPointer>
#include <atomic>

namespace vorelo {

namespace {
const QString watcherPath = QStringLiteral("/StatusNotifierWatcher");
// Counts the items made in this process, so two items get distinct names: with pid 4242 they are
// org.kde.StatusNotifierItem-4242-1 and then -2.
std::atomic<int> instances{0};
} // namespace

StatusNotifierItem::StatusNotifierItem(QDBusConnection bus, Options options, QObject *parent)
    : TrayItem(parent), bus_(std::move(bus)), options_(std::move(options)),
      serviceName_(QStringLiteral("org.kde.StatusNotifierItem-%1-%2")
                       .arg(QCoreApplication::applicationPid())
                       .arg(++instances)),
      adaptor_(nullptr), menu_(nullptr), watcher_(nullptr)
{
    // Registered before the adaptor is exported, since its properties carry SniPixmap and
    // SniToolTip.
    registerStatusNotifierTypes();
    adaptor_ = new StatusNotifierAdaptor(this);
    bus_.registerObject(QString::fromLatin1(objectPath), this, QDBusConnection::ExportAdaptors);
    menu_ = new DBusMenu(this);
    new DBusMenuAdaptor(menu_);
    bus_.registerObject(QString::fromLatin1(menuPath), menu_, QDBusConnection::ExportAdaptors);
    // The name is claimed only after both objects are exported, so they are in place when it
    // appears on the bus.
    bus_.registerService(serviceName_);

    // A panel that restarts (or a host enabled later) brings a new watcher: register with it again.
    watcher_ = new QDBusServiceWatcher(QString::fromLatin1(watcherService), bus_,
                                       QDBusServiceWatcher::WatchForOwnerChange, this);
    connect(watcher_, &QDBusServiceWatcher::serviceOwnerChanged, this,
            [this](const QString &, const QString &, const QString &newOwner) {
                // Any owner change first marks the item unregistered. An empty new owner means the
                // watcher has gone; otherwise a fresh registration follows, and its reply marks
                // the item shown again.
                setRegistered(false);
                if (!newOwner.isEmpty())
                    registerWithWatcher();
            });
    registerWithWatcher();
}

StatusNotifierItem::~StatusNotifierItem()
{
    bus_.unregisterObject(QString::fromLatin1(objectPath));
    bus_.unregisterObject(QString::fromLatin1(menuPath));
    bus_.unregisterService(serviceName_);
}

bool StatusNotifierItem::hostShowsLabels(const QString &currentDesktop)
{
    // The hosts of the AppIndicator family draw the label; KDE's tray and most others do not.
    static const QStringList labelled = {QStringLiteral("GNOME"), QStringLiteral("Unity"), QStringLiteral("MATE")};
    const auto desktops = currentDesktop.split(u':', Qt::SkipEmptyParts);
    for (const QString &desktop : desktops)
        if (labelled.contains(desktop.trimmed(), Qt::CaseInsensitive))
            return true;
    return false;
}

void StatusNotifierItem::registerWithWatcher()
{
    // The only argument is the item's service name; the call goes to the watcher's well-known name
    // and path.
    auto msg = QDBusMessage::createMethodCall(QString::fromLatin1(watcherService), watcherPath,
                                              QString::fromLatin1(watcherService),
                                              QStringLiteral("RegisterStatusNotifierItem"));
    msg << serviceName_;
    auto *call = new QDBusPendingCallWatcher(bus_.asyncCall(msg), this);
    connect(call, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        // Success marks the item shown. An error, such as no watcher on the bus, marks it not
        // shown.
        setRegistered(!w->isError());
    });
}

void StatusNotifierItem::setRegistered(bool registered)
{
    // hostChanged fires only on a real change, so repeated failures or repeated successes cause no
    // redraws.
    if (registered == registered_)
        return;
    registered_ = registered;
    emit hostChanged();
}

void StatusNotifierItem::setFace(const TrayFace &face)
{
    // Compared before face_ is overwritten. NewIcon is sent every time, since the icon is always
    // drawn again.
    const bool labelChanged = face.label != face_.label;
    const bool toolTipChanged = face.toolTipTitle != face_.toolTipTitle || face.toolTipText != face_.toolTipText;
    face_ = face;
    // The host chooses among these by its own size; each is drawn for its size, none scaled.
    pixmaps_.clear();
    if (face_.icon) {
        for (const int size : iconSizes) {
            // Each request has a pixel ratio of 1 and no foreground colour, since the panel's
            // colour is unknown here; labelBeside follows the option given at construction.
            const QImage image = face_.icon(TrayIconRequest{QSize(size, size), 1, showsLabel(), std::nullopt});
            // A null image leaves that size out, so fewer pixmaps than sizes may be offered.
            if (!image.isNull())
                pixmaps_ << SniPixmap::fromImage(image);
        }
    }
    emit adaptor_->NewIcon();
    if (toolTipChanged)
        emit adaptor_->NewToolTip();
    if (labelChanged)
        emit adaptor_->XAyatanaNewLabel(face_.label, QString());
}

SniToolTip StatusNotifierItem::toolTip() const
{
    // Hosts set both as markup: "<1m" would be taken for a tag.
    return SniToolTip{QString(), {}, face_.toolTipTitle.toHtmlEscaped(), face_.toolTipText.toHtmlEscaped()};
}

void StatusNotifierItem::setMenu(const QList<TrayMenuEntry> &entries)
{
    menu_->setEntries(entries);
}

QDBusObjectPath StatusNotifierItem::menu() const
{
    // With no entries, hosts are given "/NO_DBUSMENU" rather than an empty menu.
    return QDBusObjectPath(QString::fromLatin1(menu_->isEmpty() ? "/NO_DBUSMENU" : menuPath));
}

QRect StatusNotifierItem::anchor() const
{
    if (!lastClick_)
        return {};
    // A 16×16 square centred on the click: a click at (640, 12) gives the rect from (632, 4), 16
    // wide and 16 high.
    return QRect(*lastClick_ - QPoint(8, 8), QSize(16, 16));
}

void StatusNotifierItem::clickedAt(int x, int y)
{
    // Hosts that cannot tell where the item is (Wayland) send 0, 0.
    if (x != 0 || y != 0)
        lastClick_ = QPoint(x, y);
    else
        lastClick_.reset();
    // Emitted for every click, whether or not the point is known.
    emit activated();
}

} // namespace vorelo
