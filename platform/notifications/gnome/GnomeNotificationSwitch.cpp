#include "platform/notifications/gnome/GnomeNotificationSwitch.hpp"

#include "platform/desktop/GSettingsQuery.hpp"

#include <QRegularExpression>
#include <utility>

namespace vorelo {

GnomeNotificationSwitch::GnomeNotificationSwitch(QString desktopId, QObject *parent)
    : QObject(parent),
      query_(new GSettingsQuery(QStringLiteral("org.gnome.desktop.notifications.application:") + settingsPath(desktopId),
                                QStringLiteral("enable"), this))
{
}

QString GnomeNotificationSwitch::settingsPath(const QString &desktopId)
{
    // GNOME keys the per-application settings by the desktop id, lower case, with '-' for anything else.
    QString id = desktopId.toLower();
    id.replace(QRegularExpression(QStringLiteral("[^0-9a-z-]")), QStringLiteral("-"));
    return QStringLiteral("/org/gnome/desktop/notifications/application/%1/").arg(id);
}

bool GnomeNotificationSwitch::appliesHere()
{
    return qEnvironmentVariable("XDG_CURRENT_DESKTOP").contains(QLatin1String("GNOME"), Qt::CaseInsensitive);
}

void GnomeNotificationSwitch::read(std::function<void(bool switchedOff)> done)
{
    if (!appliesHere()) {
        done(false);
        return;
    }
    query_->timeoutMs = timeoutMs;
    query_->read([done = std::move(done)](std::optional<QByteArray> value) { done(value == "false"); });
}

} // namespace vorelo
