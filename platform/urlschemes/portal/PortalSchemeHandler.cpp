/*
 * Asks the portal's OpenURI.SchemeSupported without blocking. The watcher is parented to context
 * and the slot runs with context as receiver, so the answer arrives on context's thread and is
 * dropped along with context.
 */
#include "platform/urlschemes/portal/PortalSchemeHandler.hpp"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace vorelo {

void askPortalSchemeHandler(const QString &scheme, const QDBusConnection &bus, QObject *context, SchemeHandlerAnswer answer)
{
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
                                                       QStringLiteral("/org/freedesktop/portal/desktop"),
                                                       QStringLiteral("org.freedesktop.portal.OpenURI"),
                                                       QStringLiteral("SchemeSupported"));
    // The arguments are the scheme and an empty options map.
    call << scheme << QVariantMap();
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call), context);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, context, [answer](QDBusPendingCallWatcher *pending) {
        const QDBusPendingReply<bool> reply = *pending;
        // A bus error, such as no portal or an unknown method, counts as false.
        answer(!reply.isError() && reply.value());
        pending->deleteLater();
    });
}

} // namespace vorelo
