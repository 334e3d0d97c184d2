#pragma once
#include "platform/tray/TrayItem.hpp"

#include <QDBusAbstractAdaptor>
#include <QDBusArgument>
#include <QDBusContext>
#include <QDBusVariant>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace vorelo {

// The com.canonical.dbusmenu types.
// An item and its children, as GetLayout gives it: (ia{sv}av), each child a variant of the same.
struct DBusMenuLayout {
    int id = 0;
    QVariantMap properties;
    QList<DBusMenuLayout> children;
};

// An item's properties: (ia{sv}).
struct DBusMenuItemProperties {
    int id = 0;
    QVariantMap properties;
};

// Names of an item's properties: (ias).
struct DBusMenuItemKeys {
    int id = 0;
    QStringList names;
};

// One event of EventGroup: (isvu).
struct DBusMenuEvent {
    int id = 0;
    QString eventId;
    QDBusVariant data;
    uint timestamp = 0;
};

QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuLayout &layout);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuLayout &layout);
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemProperties &item);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemProperties &item);
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuItemKeys &keys);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuItemKeys &keys);
QDBusArgument &operator<<(QDBusArgument &argument, const DBusMenuEvent &event);
const QDBusArgument &operator>>(const QDBusArgument &argument, DBusMenuEvent &event);

// Makes the types above known to QtDBus; safe to call more than once.
void registerDBusMenuTypes();

// A flat menu exported over com.canonical.dbusmenu: the root (id 0) and one item per entry. An id
// names one entry for good and is never given again: a click a host sends for a menu that has
// since been replaced names no entry and is refused, rather than running whatever stands there now.
// Hosts that show an item's menu build theirs from it and send its clicks back.
class DBusMenu final : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    explicit DBusMenu(QObject *parent = nullptr);

    // The entries get new ids (the first menu 1, 2, ...).
    void setEntries(const QList<TrayMenuEntry> &entries);
    bool isEmpty() const { return items_.isEmpty(); }

    // The operations of the interface; a wrong id is answered with an error.
    DBusMenuLayout layout(int parentId, int depth, const QStringList &names);
    QList<DBusMenuItemProperties> groupProperties(const QList<int> &ids, const QStringList &names) const;
    QDBusVariant property(int id, const QString &name);
    void event(int id, const QString &eventId);
    QList<int> eventGroup(const QList<DBusMenuEvent> &events);
    bool aboutToShow(int id);
    QList<int> unknownIds(const QList<int> &ids) const;
    uint revision() const { return revision_; }

signals:
    void layoutUpdated(uint revision, int parent);

private:
    struct Item {
        int id;
        TrayMenuEntry entry;
    };

    const Item *find(int id) const;
    bool known(int id) const { return id == 0 || find(id); }
    QVariantMap propertiesOf(int id, const QStringList &names) const;
    void refuseUnknown(int id);

    QList<Item> items_;
    int nextId_ = 1;
    uint revision_ = 1;
};

class DBusMenuAdaptor final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "com.canonical.dbusmenu")
    Q_PROPERTY(uint Version READ version)
    Q_PROPERTY(QString TextDirection READ textDirection)
    Q_PROPERTY(QString Status READ status)
    Q_PROPERTY(QStringList IconThemePath READ iconThemePath)
public:
    explicit DBusMenuAdaptor(DBusMenu *menu);

    uint version() const { return 3; }
    QString textDirection() const;
    QString status() const { return QStringLiteral("normal"); }
    QStringList iconThemePath() const { return {}; }

public slots:
    uint GetLayout(int parentId, int recursionDepth, const QStringList &propertyNames, vorelo::DBusMenuLayout &layout);
    QList<vorelo::DBusMenuItemProperties> GetGroupProperties(const QList<int> &ids, const QStringList &propertyNames);
    QDBusVariant GetProperty(int id, const QString &name);
    void Event(int id, const QString &eventId, const QDBusVariant &data, uint timestamp);
    QList<int> EventGroup(const QList<vorelo::DBusMenuEvent> &events);
    bool AboutToShow(int id);
    QList<int> AboutToShowGroup(const QList<int> &ids, QList<int> &idErrors);

signals:
    void ItemsPropertiesUpdated(const QList<vorelo::DBusMenuItemProperties> &updatedProps,
                                const QList<vorelo::DBusMenuItemKeys> &removedProps);
    void LayoutUpdated(uint revision, int parent);
    void ItemActivationRequested(int id, uint timestamp);

private:
    DBusMenu *menu_;
};

} // namespace vorelo

Q_DECLARE_METATYPE(vorelo::DBusMenuLayout)
Q_DECLARE_METATYPE(vorelo::DBusMenuItemProperties)
Q_DECLARE_METATYPE(vorelo::DBusMenuItemKeys)
Q_DECLARE_METATYPE(vorelo::DBusMenuEvent)
