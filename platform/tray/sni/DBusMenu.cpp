/*
 * Exports the tray menu over D-Bus as a one-level menu. The QtDBus marshalling operators turn the
 * menu structs into their wire form. DBusMenu answers each protocol call from its list of entries,
 * and DBusMenuAdaptor forwards the bus calls to it and relays layoutUpdated as LayoutUpdated.
 * setEntries replaces the list, gives each entry an id from a counter that carries on across
 * replacements, and raises the revision that GetLayout returns. Lookups go through known(), which
 * accepts the root id 0 and the current entries' ids; a bus call naming any other id gets an
 * InvalidArgs error reply.
 */
#include "platform/tray/sni/DBusMenu.hpp"

#include <QDBusMetaType>
#include <QGuiApplication>
#include <limits>

namespace vorelo {

namespace {
// Property keys of the protocol: propertiesOf fills its map under these keys, and requested names
// are filtered against them.
const QString labelKey = QStringLiteral("label");
const QString childrenDisplayKey = QStringLiteral("children-display");

// Menu labels mark their access key with '_': an underscore of the text itself is doubled.
QString menuLabel(const QString &title)
{
    // The title is copied first because replace() changes the string in place; "Quit_now" becomes
    // "Quit__now".
    QString label = title;
    return label.replace(u'_', QStringLiteral("__"));
}
} // namespace

// Writes (ia{sv}av). Each child goes into the array wrapped in a variant, and marshalling that
// variant calls this operator again, so nesting of any depth is written; this relies on
// registerDBusMenuTypes having run.
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuLayout &layout)
{
    argument.beginStructure();
    argument << layout.id << layout.properties;
    // The element type is given up front, so a layout with no children is still written as an av
    // array.
    argument.beginArray(QMetaType::fromType<QDBusVariant>());
    for (const DBusMenuLayout &child : layout.children)
        argument << QDBusVariant(QVariant::fromValue(child));
    argument.endArray();
    argument.endStructure();
    return argument;
}

// Each child arrives as a variant holding a QDBusArgument, which qdbus_cast reads back through
// this same operator.
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuLayout &layout)
{
    argument.beginStructure();
    argument >> layout.id >> layout.properties;
    // Cleared first, so a layout read into a reused object keeps no earlier children.
    layout.children.clear();
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        layout.children << qdbus_cast<DBusMenuLayout>(child.variant().value<QDBusArgument>());
    }
    argument.endArray();
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemProperties &item)
{
    argument.beginStructure();
    argument << item.id << item.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemProperties &item)
{
    argument.beginStructure();
    argument >> item.id >> item.properties;
    argument.endStructure();
    return argument;
}

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemKeys &keys)
{
    argument.beginStructure();
    argument << keys.id << keys.names;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemKeys &keys)
{
    argument.beginStructure();
    argument >> keys.id >> keys.names;
    argument.endStructure();
    return argument;
}

// (isvu): the fields are written and read in the signature's order, and the two operators must
// keep that order the same.
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuEvent &event)
{
    argument.beginStructure();
    argument << event.id << event.eventId << event.data << event.timestamp;
    argument.endStructure();
    return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuEvent &event)
{
    argument.beginStructure();
    argument >> event.id >> event.eventId >> event.data >> event.timestamp;
    argument.endStructure();
    return argument;
}

// Besides the structs, it registers the list types used as arguments and results; QList<int>
// serves GetGroupProperties' ids and the error lists of EventGroup and AboutToShowGroup.
void registerDBusMenuTypes()
{
    qDBusRegisterMetaType<DBusMenuLayout>();
    qDBusRegisterMetaType<DBusMenuItemProperties>();
    qDBusRegisterMetaType<QList<DBusMenuItemProperties>>();
    qDBusRegisterMetaType<DBusMenuItemKeys>();
    qDBusRegisterMetaType<QList<DBusMenuItemKeys>>();
    qDBusRegisterMetaType<DBusMenuEvent>();
    qDBusRegisterMetaType<QList<DBusMenuEvent>>();
    qDBusRegisterMetaType<QList<int>>();
}

DBusMenu::DBusMenu(QObject *parent) : QObject(parent)
{
    // Registration comes before any call or signal that marshals these types.
    registerDBusMenuTypes();
}

void DBusMenu::setEntries(const QList<TrayMenuEntry> &entries)
{
    // Old items go, but nextId_ stays. A first menu of two gets ids 1 and 2, and a following menu
    // of three gets 3, 4 and 5, so a stale id names nothing.
    items_.clear();
    for (const TrayMenuEntry &entry : entries) {
        // Never reached in practice; counting starts over rather than overflowing.
        if (nextId_ == std::numeric_limits<int>::max())
            nextId_ = 1;
        items_ << Item{nextId_++, entry};
    }
    // Parent 0 tells hosts that everything below the root changed; GetLayout reports this same
    // revision.
    emit layoutUpdated(++revision_, 0);
}

// Linear search. The pointer is into items_ and stays valid only until the next setEntries.
const DBusMenu::Item *DBusMenu::find(int id) const
{
    for (const Item &item : items_)
        if (item.id == id)
            return &item;
    return nullptr;
}

QVariantMap DBusMenu::propertiesOf(int id, const QStringList &names) const
{
    // Only what differs from the protocol's defaults (a visible, enabled, standard item).
    QVariantMap properties;
    // Callers check known(id) first, since find returns null for any nonzero id that is not an
    // entry.
    if (id == 0)
        properties.insert(childrenDisplayKey, QStringLiteral("submenu"));
    else
        properties.insert(labelKey, menuLabel(find(id)->entry.title));
    // An empty names list asks for every property. Otherwise a name this item does not set is left
    // out without an error.
    if (names.isEmpty())
        return properties;
    QVariantMap asked;
    for (const QString &name : names)
        if (properties.contains(name))
            asked.insert(name, properties.value(name));
    return asked;
}

// Only a bus call gets the error, and its reply takes the place of the method's return value; a
// direct C++ caller just gets the empty result.
void DBusMenu::refuseUnknown(int id)
{
    if (calledFromDBus())
        sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No menu item %1").arg(id));
}

DBusMenuLayout DBusMenu::layout(int parentId, int depth, const QStringList &names)
{
    if (!known(parentId)) {
        refuseUnknown(parentId);
        return {};
    }
    // The root carries children-display and each entry carries label; a depth of -1 and any other
    // nonzero depth both list the entries.
    DBusMenuLayout layout{parentId, propertiesOf(parentId, names), {}};
    // The entries have no children of their own; depth 0 asks for the item alone.
    if (parentId == 0 && depth != 0)
        for (const Item &item : items_)
            layout.children << DBusMenuLayout{item.id, propertiesOf(item.id, names), {}};
    return layout;
}

// Unknown ids are dropped without an error, and the order asked is kept: ids 2, 1, 9 with entries
// 1 and 2 give items for 2 and then 1.
QList<DBusMenuItemProperties> DBusMenu::groupProperties(const QList<int> &ids, const QStringList &names) const
{
    QList<DBusMenuItemProperties> items;
    for (const int id : ids)
        if (known(id))
            items << DBusMenuItemProperties{id, propertiesOf(id, names)};
    return items;
}

QDBusVariant DBusMenu::property(int id, const QString &name)
{
    // Only the asked name is requested. For an unknown id, or a property the item does not set
    // such as "icon-name", the map lacks it and the call fails.
    const QVariantMap properties = known(id) ? propertiesOf(id, {name}) : QVariantMap();
    if (!properties.contains(name)) {
        if (calledFromDBus())
            sendErrorReply(QDBusError::InvalidArgs, QStringLiteral("No property %1 of menu item %2").arg(name).arg(id));
        // For a bus call this value is discarded once the error is sent; a direct caller receives
        // an empty-string variant.
        return QDBusVariant(QString());
    }
    return QDBusVariant(properties.value(name));
}

void DBusMenu::event(int id, const QString &eventId)
{
    if (!known(id)) {
        refuseUnknown(id);
        return;
    }
    // "opened", "closed" and "hovered" need nothing from us.
    if (id == 0 || eventId != QLatin1String("clicked"))
        return;
    // After the reply: what a choice starts (the panel, quitting) does not hold up the host.
    auto triggered = find(id)->entry.triggered;
    // The callback is copied out before queuing, so a later setEntries cannot pull it away. It
    // runs from the event loop after this call has returned, and only while the menu object
    // exists.
    QMetaObject::invokeMethod(this, [triggered] {
        if (triggered)
            triggered();
    }, Qt::QueuedConnection);
}

// Known ids go through event() one by one. Unknown ids are gathered and returned instead of
// failing the call, so one stale id does not cancel the others.
QList<int> DBusMenu::eventGroup(const QList<DBusMenuEvent> &events)
{
    QList<int> errors;
    for (const DBusMenuEvent &e : events) {
        if (known(e.id))
            event(e.id, e.eventId);
        else
            errors << e.id;
    }
    return errors;
}

bool DBusMenu::aboutToShow(int id)
{
    if (!known(id))
        refuseUnknown(id);
    // A known id also answers false: no layout update is needed before showing.
    return false; // the menu never changes as it opens
}

QList<int> DBusMenu::unknownIds(const QList<int> &ids) const
{
    QList<int> unknown;
    for (const int id : ids)
        if (!known(id))
            unknown << id;
    return unknown;
}

// The adaptor is a child of the menu, so registering the menu object exports it with it.
DBusMenuAdaptor::DBusMenuAdaptor(DBusMenu *menu) : QDBusAbstractAdaptor(menu), menu_(menu)
{
    connect(menu, &DBusMenu::layoutUpdated, this, &DBusMenuAdaptor::LayoutUpdated);
}

QString DBusMenuAdaptor::textDirection() const
{
    // Read at every property request, so it follows the application's current layout direction.
    return QGuiApplication::layoutDirection() == Qt::RightToLeft ? QStringLiteral("rtl") : QStringLiteral("ltr");
}

// The revision is the u result and the layout the out argument, which together give the reply
// signature u(ia{sv}av).
uint DBusMenuAdaptor::GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames, DBusMenuLayout &layout)
{
    layout = menu_->layout(parentId, recursionDepth, propertyNames);
    return menu_->revision();
}

QList<DBusMenuItemProperties> DBusMenuAdaptor::GetGroupProperties(const QList<int> &ids, const QStringList &propertyNames)
{
    return menu_->groupProperties(ids, propertyNames);
}

QDBusVariant DBusMenuAdaptor::GetProperty(int id, const QString &name)
{
    return menu_->property(id, name);
}

// The event data and timestamp are not used.
void DBusMenuAdaptor::Event(int id, const QString &eventId, const QDBusVariant &, uint)
{
    menu_->event(id, eventId);
}

QList<int> DBusMenuAdaptor::EventGroup(const QList<DBusMenuEvent> &events)
{
    return menu_->eventGroup(events);
}

bool DBusMenuAdaptor::AboutToShow(int id)
{
    return menu_->aboutToShow(id);
}

// Unknown ids go into idErrors. The list of ids that need updating is always empty, since opening
// the menu changes nothing.
QList<int> DBusMenuAdaptor::AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors)
{
    idErrors = menu_->unknownIds(ids);
    return {};
}

} // namespace vorelo
