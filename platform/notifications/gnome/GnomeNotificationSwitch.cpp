#include "platform/notifications/gnome/GnomeNotificationSwitch.hpp"

#include "platform/desktop/GSettingsQuery.hpp"

#include <QRegularExpression>
#include <utility>

namespace vorelo {

GnomeNotificationSwitch::GnomeNotificationSwitch(const QString &desktopId, QObject *parent)
    : QObject(parent),
      query_(new GSettingsQuery(QStringLiteral("org.gnome.desktop.notifications.application:") + settingsPath(desktopId),
                                QStringLiteral("enable"), this)),
      key_(settingsPath(desktopId) + QStringLiteral("enable"))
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

bool GnomeNotificationSwitch::watch(QDBusConnection bus)
{
    // Naming the service makes Qt take these signals only from dconf's current owner.
    return bus.connect(QStringLiteral("ca.desrt.dconf"), QStringLiteral("/ca/desrt/dconf/Writer/user"),
                       QStringLiteral("ca.desrt.dconf.Writer"), QStringLiteral("Notify"), this,
                       SLOT(onSettingsWritten(QString, QStringList, QString)));
}

void GnomeNotificationSwitch::onSettingsWritten(const QString &prefix, const QStringList &changes, const QString &tag)
{
    Q_UNUSED(tag);
    // Each change is a key, or a folder ending in '/' when a whole tree was reset or loaded.
    const QStringList written = changes.isEmpty() ? QStringList{QString()} : changes;
    for (const QString &change : written) {
        const QString changed = prefix + change;
        if (changed == key_ || (changed.endsWith(u'/') && key_.startsWith(changed))) {
            query_->changed();
            emit moved();
            return;
        }
    }
}

} // namespace vorelo
