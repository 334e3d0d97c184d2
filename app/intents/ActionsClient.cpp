/*
 * Sends one action call to the running instance over D-Bus with auto-start set, so activation can
 * launch the instance first, and reduces the answer to an ActionOutcome. A plain reply succeeds
 * with its first argument as text, or an empty text when it carries none. Error names meaning that
 * no owner answered become the localized not-running message. Any other error keeps its own
 * message, or its name when the message is empty.
 */
#include "app/intents/ActionsClient.hpp"

#include "app/intents/ActionsBus.hpp"
#include "app/intents/TambleIntentError.hpp"

#include <QDBusMessage>

namespace vorelo {

namespace {

// Errors that mean nothing answered for the application.
bool meansNotRunning(const QString &errorName)
{
    static const QStringList names = {
        QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"),
        QStringLiteral("org.freedesktop.DBus.Error.NameHasNoOwner"),
        QStringLiteral("org.freedesktop.DBus.Error.UnknownObject"),
        QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
        QStringLiteral("org.freedesktop.DBus.Error.NoServer"),
    };
    // The Spawn. prefix catches every activation failure, whatever the reason the bus gives for
    // it.
    return names.contains(errorName) || errorName.startsWith(QLatin1String("org.freedesktop.DBus.Error.Spawn."));
}

} // namespace

ActionOutcome callAction(const QDBusConnection &bus, const QString &appId, const ActionCall &call, int timeoutMs)
{
    if (!bus.isConnected())
        return {false, localizedMessage(TambleIntentError::notRunning)};
    QDBusMessage message = QDBusMessage::createMethodCall(appId, actionsbus::objectPath(appId),
                                                          actionsbus::interfaceName(appId), call.method);
    message.setArguments(call.arguments);
    message.setAutoStartService(true);
    // Blocks the calling thread for up to timeoutMs; a timeout comes back as an error not on the
    // list, so it is reported with its own text.
    const QDBusMessage answer = bus.call(message, QDBus::Block, timeoutMs);
    if (answer.type() == QDBusMessage::ReplyMessage)
        return {true, answer.arguments().isEmpty() ? QString() : answer.arguments().first().toString()};
    if (meansNotRunning(answer.errorName()))
        return {false, localizedMessage(TambleIntentError::notRunning)};
    return {false, answer.errorMessage().isEmpty() ? answer.errorName() : answer.errorMessage()};
}

} // namespace vorelo
