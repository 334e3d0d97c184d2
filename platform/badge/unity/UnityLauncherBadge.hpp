#pragma once
#include "platform/badge/LauncherBadge.hpp"

#include <QDBusConnection>

namespace vorelo {

// The launcher badge that docks and task managers of GNOME (Dash to Dock, Ubuntu Dock), KDE Plasma
// and others read: the Update signal of com.canonical.Unity.LauncherEntry for the application's
// desktop file, with "count" and "count-visible". The launcher shows numbers only: a label that is
// not a whole number hides the launcher's count (the tray icon still draws it).
class UnityLauncherBadge final : public LauncherBadge {
    Q_OBJECT
public:
    static constexpr const char *path = "/app/vorelo/Vorelo/LauncherEntry";
    static constexpr const char *interface = "com.canonical.Unity.LauncherEntry";
    static constexpr const char *member = "Update";

    // desktopId: the desktop file's name without ".desktop", such as "app.vorelo.Vorelo".
    UnityLauncherBadge(QDBusConnection bus, const QString &desktopId, QObject *parent = nullptr);

    std::optional<QString> label() const override { return label_; }
    void setLabel(const std::optional<QString> &label) override;

    // "application://<desktop id>.desktop", the launcher's name for the application.
    QString appUri() const { return appUri_; }

private:
    QDBusConnection bus_;
    QString appUri_;
    std::optional<QString> label_;
};

} // namespace vorelo
