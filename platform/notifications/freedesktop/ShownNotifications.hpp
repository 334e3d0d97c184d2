#pragma once
#include <QList>
#include <QString>

namespace vorelo {

// The notifications of ours that a server still shows, kept in a small file so that the next run
// can withdraw what an earlier one left behind (after a quit or a crash). Server ids mean something
// only to the server that gave them, on the bus it ran on, so the record names both.
struct ShownNotifications {
    QString busId;  // org.freedesktop.DBus.GetId of the bus
    QString server; // the server's unique name on that bus
    QList<uint> ids;

    bool operator==(const ShownNotifications &) const = default;

    // An empty record when the file is missing or unreadable: at worst a leftover stays on screen.
    static ShownNotifications read(const QString &path);
    // Replaces the file whole; an empty record removes it.
    static bool write(const QString &path, const ShownNotifications &record);
};

} // namespace vorelo
