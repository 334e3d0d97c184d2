#pragma once
#include "platform/desktop/DesktopTool.hpp"

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace vorelo {

class GSettingsQuery;

// GNOME's per-application notification switch (Settings › Notifications › the application), read
// through the gsettings tool without ever waiting for it: the answer comes once the tool has
// given it. Outside GNOME the switch does not exist and the answer is "on" at once.
//
// GNOME keeps its settings in dconf, whose service announces every write on the session bus; a
// write at or above the switch's key is what tells us to read it again. Nothing runs at rest: no
// tool, no timer, only the bus's match rule.
class GnomeNotificationSwitch final : public QObject {
    Q_OBJECT
public:
    // desktopId: the application's desktop id without ".desktop".
    explicit GnomeNotificationSwitch(const QString &desktopId, QObject *parent = nullptr);

    // Calls done(true) when the user turned our notifications off. Reads asked for while one is
    // running share its answer. A tool that is missing, fails or does not answer within
    // timeoutMs counts as "on": GNOME's default.
    void read(std::function<void(bool switchedOff)> done);
    // Listens for dconf's announcements on bus; moved() follows each write that may have changed
    // the switch. A read asked for after that never shares the answer of one started before.
    bool watch(QDBusConnection bus);

    // The settings path GNOME keeps the switch under for desktopId.
    static QString settingsPath(const QString &desktopId);
    // Whether the session is a GNOME one (XDG_CURRENT_DESKTOP).
    static bool appliesHere();

    int timeoutMs = desktopToolTimeoutMs;

signals:
    void moved();

private slots:
    void onSettingsWritten(const QString &prefix, const QStringList &changes, const QString &tag);

private:
    GSettingsQuery *query_;
    QString key_; // the switch's full dconf key
};

} // namespace vorelo
