/*
 * Asks GNOME's session manager over D-Bus, making one blocking call with the same timeout per
 * question, whether any inhibitor that blocks idleness belongs to a program other than this
 * application.
 */
#include "platform/windows/gnome/GnomeIdleInhibitors.hpp"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>

namespace vorelo {

namespace {
const QString service = QStringLiteral("org.gnome.SessionManager");
// GsmInhibitorFlag: the session may not be marked idle.
constexpr uint inhibitIdle = 8;
} // namespace

GnomeIdleInhibitors::GnomeIdleInhibitors(QDBusConnection sessionBus, QString ownAppId, int timeoutMs)
    : bus_(std::move(sessionBus)), ownAppId_(std::move(ownAppId)), timeoutMs_(timeoutMs)
{
}

bool GnomeIdleInhibitors::heldByAnotherProgram()
{
    const QDBusReply<QList<QDBusObjectPath>> inhibitors = bus_.call(
        QDBusMessage::createMethodCall(service, QStringLiteral("/org/gnome/SessionManager"), service,
                                       QStringLiteral("GetInhibitors")),
        QDBus::Block, timeoutMs_);
    // No session manager, an error or no answer in time counts as not held.
    if (!inhibitors.isValid())
        return false;
    const QString iface = QStringLiteral("org.gnome.SessionManager.Inhibitor");
    for (const QDBusObjectPath &path : inhibitors.value()) {
        const QDBusReply<uint> flags = bus_.call(
            QDBusMessage::createMethodCall(service, path.path(), iface, QStringLiteral("GetFlags")), QDBus::Block, timeoutMs_);
        // Inhibitors whose flags cannot be read, or whose flags lack the idle bit, are skipped.
        if (!flags.isValid() || !(flags.value() & inhibitIdle))
            continue;
        const QDBusReply<QString> appId = bus_.call(
            QDBusMessage::createMethodCall(service, path.path(), iface, QStringLiteral("GetAppId")), QDBus::Block, timeoutMs_);
        // The session manager records the id with or without ".desktop".
        QString id = appId.isValid() ? appId.value() : QString();
        if (id.endsWith(QLatin1String(".desktop")))
            id.chop(8);
        // The first idle inhibitor not of this application decides; with no own id every one
        // counts, and one whose id cannot be read counts as another program's.
        if (ownAppId_.isEmpty() || id != ownAppId_)
            return true;
    }
    return false;
}

} // namespace vorelo
