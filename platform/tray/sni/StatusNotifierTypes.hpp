#pragma once
#include <QByteArray>
#include <QDBusArgument>
#include <QImage>
#include <QList>
#include <QMetaType>
#include <QString>

namespace vorelo {

// One icon image as StatusNotifierItem carries it: (width, height, ARGB32 in network byte order).
struct SniPixmap {
    qint32 width = 0;
    qint32 height = 0;
    QByteArray bytes;

    static SniPixmap fromImage(const QImage &image);
    QImage toImage() const; // a null image when the bytes do not match the size
    bool operator==(const SniPixmap &) const = default;
};

// The ToolTip property: (icon name, icon images, title, description).
struct SniToolTip {
    QString iconName;
    QList<SniPixmap> pixmaps;
    QString title;
    QString text;
    bool operator==(const SniToolTip &) const = default;
};

QDBusArgument &operator<<(QDBusArgument &argument, const SniPixmap &pixmap);
const QDBusArgument &operator>>(const QDBusArgument &argument, SniPixmap &pixmap);
QDBusArgument &operator<<(QDBusArgument &argument, const SniToolTip &toolTip);
const QDBusArgument &operator>>(const QDBusArgument &argument, SniToolTip &toolTip);

// Makes the types above known to QtDBus; safe to call more than once.
void registerStatusNotifierTypes();

} // namespace vorelo

Q_DECLARE_METATYPE(vorelo::SniPixmap)
Q_DECLARE_METATYPE(vorelo::SniToolTip)
