/*
 * Serves the actions interface as a virtual object at the app id's path. handleMessage filters
 * calls by path and interface, refuses callers whose uid differs from this process's, maps the
 * member to an intent, and checks the signature and, for Pause, the length. It then hands the
 * intent to perform. The answer is sent from perform's callback when the action ends, not from
 * handleMessage, so the callback carries copies of the connection, message and app id. Both
 * constructors register; the destructor unregisters only what registration actually got.
 */
#include "app/intents/ActionsService.hpp"

#include "app/controller/ReminderModel.hpp"
#include "app/intents/ActionsBus.hpp"
#include "app/intents/TambleShortcuts.hpp"
#include "app/intents/TimerSleeper.hpp"
#include "platform/texts/QuotedInput.hpp"
#include "platform/texts/Texts.hpp"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <unistd.h>

namespace vorelo {

namespace {

const QString invalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");

// Nothing is sent when the caller asked for no reply. A failure maps notSaved to the NotSaved
// error and every other error to NotRunning, each with the localized message and its reason.
void reply(const QDBusConnection &connection, const QDBusMessage &call, const QString &appId, const IntentResult &result)
{
    if (!call.isReplyRequired())
        return;
    QDBusMessage answer;
    switch (result.status) {
    case IntentResult::Status::succeeded:
        // A success with a dialog answers with that one string, matching the "s" out argument of
        // LogStandUp; without one the reply is empty.
        answer = result.dialog ? call.createReply(*result.dialog) : call.createReply();
        break;
    case IntentResult::Status::failed:
        answer = call.createErrorReply(*result.error == TambleIntentError::notSaved ? actionsbus::notSavedError(appId)
                                                                                  : actionsbus::notRunningError(appId),
                                       localizedMessage(*result.error, result.reason));
        break;
    case IntentResult::Status::cancelled:
        answer = call.createErrorReply(actionsbus::cancelledError(appId), text("The action was cancelled."));
        break;
    }
    // The copy of the connection stays usable after this object is gone.
    QDBusConnection(connection).send(answer);
}

void replyError(const QDBusConnection &connection, const QDBusMessage &call, const QString &name, const QString &message)
{
    if (call.isReplyRequired())
        QDBusConnection(connection).send(call.createErrorReply(name, message));
}

} // namespace

ActionsService::ActionsService(QDBusConnection bus, const QString &appId, QObject *parent)
    : QDBusVirtualObject(parent), bus_(std::move(bus)), appId_(appId), ownSleeper_(std::make_unique<TimerSleeper>())
{
    // env_ holds a raw pointer to the sleeper owned here, so both live exactly as long as this
    // object.
    env_ = IntentEnvironment{&ReminderModel::shared, ownSleeper_.get()};
    registerOnBus();
}

ActionsService::ActionsService(QDBusConnection bus, const QString &appId, IntentEnvironment env, QObject *parent)
    : QDBusVirtualObject(parent), bus_(std::move(bus)), appId_(appId), env_(std::move(env))
{
    registerOnBus();
}

ActionsService::~ActionsService()
{
    // Only a successful registration is undone, so a path already held by another object on this
    // connection is left alone.
    if (registered_)
        bus_.unregisterObject(actionsbus::objectPath(appId_));
}

void ActionsService::registerOnBus()
{
    registered_ = bus_.registerVirtualObject(actionsbus::objectPath(appId_), this);
}

QString ActionsService::introspect(const QString &path) const
{
    // Introspection data is given only for this object's own path; any other path gets an empty
    // string.
    if (path != actionsbus::objectPath(appId_))
        return {};
    return QStringLiteral("  <interface name=\"%1\">\n"
                          "    <method name=\"StartBreak\"/>\n"
                          "    <method name=\"StartEyeBreak\"/>\n"
                          "    <method name=\"LogStandUp\"><arg name=\"dialog\" type=\"s\" direction=\"out\"/></method>\n"
                          "    <method name=\"Pause\"><arg name=\"length\" type=\"s\" direction=\"in\"/></method>\n"
                          "    <method name=\"Resume\"/>\n"
                          "  </interface>\n")
        .arg(actionsbus::interfaceName(appId_));
}

bool ActionsService::fromOwnUser(const QDBusMessage &message, const QDBusConnection &connection) const
{
    // Without a bus interface the sender's uid cannot be looked up, so the call is refused.
    const QDBusConnectionInterface *busInterface = connection.interface();
    if (!busInterface)
        return false;
    // Asks the bus for the uid owning the sender's name; a failed lookup counts as another user.
    const QDBusReply<uint> uid = busInterface->serviceUid(message.service());
    return uid.isValid() && uid.value() == ::getuid();
}

bool ActionsService::handleMessage(const QDBusMessage &message, const QDBusConnection &connection)
{
    // Returning false leaves the message to other handlers; returning true below means it was
    // answered here.
    if (message.type() != QDBusMessage::MethodCallMessage || message.path() != actionsbus::objectPath(appId_))
        return false;
    const QString interface = message.interface();
    // D-Bus lets a call omit the interface, so an empty one is accepted and the call matches by
    // member name alone.
    if (!interface.isEmpty() && interface != actionsbus::interfaceName(appId_))
        return false; // Introspectable and the other standard interfaces are Qt's

    if (!fromOwnUser(message, connection)) {
        replyError(connection, message, QStringLiteral("org.freedesktop.DBus.Error.AccessDenied"),
                   QStringLiteral("Only the user who runs Vorelo may call its actions"));
        return true;
    }

    const QString member = message.member();
    std::optional<AnyIntent> intent;
    if (member == QLatin1String(actionsbus::startBreak))
        intent = StartBreakIntent{};
    else if (member == QLatin1String(actionsbus::startEyeBreak))
        intent = StartEyeBreakIntent{};
    else if (member == QLatin1String(actionsbus::logStandUp))
        intent = LogTambleIntent{};
    else if (member == QLatin1String(actionsbus::resume))
        intent = ResumeIntent{};
    else if (member == QLatin1String(actionsbus::pause))
        intent = PauseIntent{};
    // An unknown member gets UnknownMethod from here, with the name quoted so odd input shows
    // plainly.
    if (!intent) {
        replyError(connection, message, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                   QStringLiteral("No method %1 in %2").arg(quotedInput(member), actionsbus::interfaceName(appId_)));
        return true;
    }

    // Only Pause takes an argument, one string; every other method needs an empty signature, so
    // StartBreak sent with "s" is refused with InvalidArgs.
    const QString expected = std::holds_alternative<PauseIntent>(*intent) ? QStringLiteral("s") : QString();
    if (message.signature() != expected) {
        replyError(connection, message, invalidArgs,
                   QStringLiteral("%1 takes arguments \"%2\", not \"%3\"").arg(member, expected, quotedInput(message.signature())));
        return true;
    }
    // The length is checked before anything runs, so an unknown raw value changes no state.
    if (auto *pause = std::get_if<PauseIntent>(&*intent)) {
        const QString raw = message.arguments().value(0).toString();
        const auto length = pauselength::fromRawValue(raw);
        if (!length) {
            replyError(connection, message, invalidArgs, pauselength::unknownRawValueMessage(raw));
            return true;
        }
        pause->length = *length;
    }

    // Everything the reply needs is captured by value, because the callback may run long after
    // handleMessage has returned.
    perform(*intent, env_, [connection, message, appId = appId_](IntentResult result) {
        reply(connection, message, appId, result);
    });
    return true;
}

} // namespace vorelo
