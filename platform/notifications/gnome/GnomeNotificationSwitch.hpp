#pragma once
#include <QObject>
#include <QString>
#include <functional>

namespace vorelo {

class GSettingsQuery;

// GNOME's per-application notification switch (Settings › Notifications › the application), read
// through the gsettings tool without ever waiting for it: the answer comes once the tool has
// given it. Outside GNOME the switch does not exist and the answer is "on" at once.
class GnomeNotificationSwitch final : public QObject {
    Q_OBJECT
public:
    // desktopId: the application's desktop id without ".desktop".
    explicit GnomeNotificationSwitch(QString desktopId, QObject *parent = nullptr);

    // Calls done(true) when the user turned our notifications off. Reads asked for while one is
    // running share its answer. A tool that is missing, fails or does not answer within
    // timeoutMs counts as "on": GNOME's default.
    void read(std::function<void(bool switchedOff)> done);

    // The settings path GNOME keeps the switch under for desktopId.
    static QString settingsPath(const QString &desktopId);
    // Whether the session is a GNOME one (XDG_CURRENT_DESKTOP).
    static bool appliesHere();

    int timeoutMs = 5000;

private:
    GSettingsQuery *query_;
};

} // namespace vorelo
