#pragma once
#include "platform/loginitem/LoginItem.hpp"

#include <QStringList>

namespace vorelo {

// An XDG autostart entry <autostartDir>/<desktopId>.desktop. Enabled means the entry exists and
// is neither Hidden nor disabled for GNOME. A system-wide entry of the same id (in a folder of
// XDG_CONFIG_DIRS) is switched off by a user entry with Hidden=true.
class AutostartLoginItem final : public LoginItem {
public:
    struct Options {
        QString desktopId;   // e.g. "app.vorelo.Vorelo"
        QString displayName; // Name=
        QString program;     // absolute path of the executable
        QString autostartDir;           // empty: $XDG_CONFIG_HOME/autostart
        QStringList systemConfigDirs;   // empty: $XDG_CONFIG_DIRS (default /etc/xdg)
    };

    explicit AutostartLoginItem(Options options);

    bool isEnabled() const override;
    std::optional<QString> setEnabled(bool enabled) override;

    QString entryPath() const;

private:
    QString systemEntryPath() const;

    Options options_;
};

// Quotes a program path for a desktop entry's Exec key.
QString desktopExecQuoted(const QString &program);

} // namespace vorelo
