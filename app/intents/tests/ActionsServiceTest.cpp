// The actions object on a private session bus.
#include "app/intents/ActionsBus.hpp"
#include "app/intents/ActionsService.hpp"
#include "app/intents/tests/IntentsFixture.hpp"
#include "platform/texts/Texts.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/WaitFor.hpp"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <gtest/gtest.h>

using namespace vorelo;
using namespace vorelo::testing;

namespace {

// The service derives its bus object path, interface and error names from this id.
const QString appId = QStringLiteral("app.vorelo.Vorelo");

class ActionsOnBus : public ::testing::Test {
protected:
    // Server and client are separate named connections to the same private bus, so every call
    // really crosses the bus.
    ActionsOnBus()
        : server(QDBusConnection::connectToBus(QString::fromStdString(bus.address()), QStringLiteral("actions-server"))),
          client(QDBusConnection::connectToBus(QString::fromStdString(bus.address()), QStringLiteral("actions-client")))
    {
        setTextLocale(TextLocale{});
    }
    ~ActionsOnBus() override
    {
        // The service goes first, while the server connection it was registered on still exists;
        // then both named connections are removed.
        service.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("actions-server"));
        QDBusConnection::disconnectFromBus(QStringLiteral("actions-client"));
    }

    void serve()
    {
        // Lookups read ReminderModel::shared and wait on the manual sleeper, so no real time
        // passes between retries.
        service = std::make_unique<ActionsService>(server, appId, IntentEnvironment{&ReminderModel::shared, &sleeper});
        ASSERT_TRUE(service->isRegistered());
        // An ASSERT here returns only from serve: the test goes on but is marked failed.
        ASSERT_TRUE(server.registerService(appId));
    }

    // Calls a method and waits for the answer, letting pending sleeps end meanwhile.
    QDBusMessage call(const QString &method, const QVariantList &args = {},
                      const QString &interface = actionsbus::interfaceName(appId))
    {
        auto message = QDBusMessage::createMethodCall(appId, actionsbus::objectPath(appId), interface, method);
        message.setArguments(args);
        // The call is asynchronous so that this thread can keep firing sleeps; a blocking call
        // would leave a waiting action asleep.
        QDBusPendingCall pending = client.asyncCall(message, 10000);
        waitFor([&] {
            sleeper.fireNext();
            return pending.isFinished();
        }, 10000);
        return pending.reply();
    }

    PrivateBus bus;
    QDBusConnection server;
    QDBusConnection client;
    // It is declared before the fixture and the service, so it is destroyed after them and
    // outlives every run they start.
    ManualSleeper sleeper;
    std::unique_ptr<ModelFixture> f = std::make_unique<ModelFixture>();
    std::unique_ptr<ActionsService> service;
};

} // namespace

// Runs the actions in sequence on one controller, each with an empty reply and its visible effect.
TEST_F(ActionsOnBus, EachMethodReachesTheController)
{
    serve();
    struct Case {
        const char *method;
        QVariantList args;
        std::function<bool()> done;
    };
    // Order matters: the first case's break is still up when the eye break is asked for, and
    // thirtyMinutes must end 1800 seconds (30 × 60) after the fixture clock's now.
    const Case cases[] = {
        {actionsbus::startBreak, {}, [&] { return f->windows->count("showBreak") == 1; }},
        {actionsbus::resume, {}, [&] { return !f->model->isPaused(); }},
        {actionsbus::startEyeBreak, {}, [&] { return f->windows->count("showEyeBreak") == 0; }}, // a guided break is up
        {actionsbus::pause, {QStringLiteral("untilResumed")}, [&] { return f->model->engine().pausedIndefinitely; }},
        {actionsbus::pause, {QStringLiteral("thirtyMinutes")},
         [&] { return f->model->engine().pausedUntil == f->clock.now() + 1800; }},
        {actionsbus::resume, {}, [&] { return !f->model->isPaused(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method);
        const QDBusMessage answer = call(QLatin1String(c.method), c.args);
        EXPECT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
        EXPECT_TRUE(answer.arguments().isEmpty());
        EXPECT_TRUE(c.done());
    }
    // With the guided break cleared, the same call now opens the panel, logged with its 20
    // seconds.
    f->windows->breakRoutine.reset();
    EXPECT_EQ(call(QLatin1String(actionsbus::startEyeBreak)).type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(f->windows->log.filter("showEyeBreak"), QStringList{"showEyeBreak:20"});
}

TEST_F(ActionsOnBus, LogStandUpAnswersWithTheDialog)
{
    serve();
    // These two stand-ups and the one the call logs make 3.
    f->model->stoodUp();
    f->model->stoodUp();
    const QDBusMessage answer = call(QLatin1String(actionsbus::logStandUp));
    ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage);
    EXPECT_EQ(answer.arguments(), QVariantList{QStringLiteral("Logged. 3 of 8 today.")});
}

// Each malformed call must come back as a bus error and must not pause, show a break or write
// defaults.
TEST_F(ActionsOnBus, BadCallsAreRefusedAndChangeNothing)
{
    serve();
    struct Case {
        QString method;
        QVariantList args;
        QString error;
    };
    const QString invalid = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");
    // "OneHour" fails because raw values are case-sensitive; 60 is a number, not a raw name.
    const Case cases[] = {
        {QStringLiteral("Pause"), {QStringLiteral("OneHour")}, invalid},
        {QStringLiteral("Pause"), {QString()}, invalid},
        {QStringLiteral("Pause"), {60}, invalid},
        {QStringLiteral("Pause"), {}, invalid},
        {QStringLiteral("StartBreak"), {QStringLiteral("now")}, invalid},
        {QStringLiteral("Dance"), {}, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod")},
    };
    // The write count is taken first, so the last check proves that no refused call stored
    // anything.
    const int writes = f->standard.writes;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.method.toStdString());
        const QDBusMessage answer = call(c.method, c.args);
        EXPECT_EQ(answer.type(), QDBusMessage::ErrorMessage);
        EXPECT_EQ(answer.errorName(), c.error);
    }
    EXPECT_EQ(call(QStringLiteral("Pause"), {QStringLiteral("forever")}).errorMessage(),
              "Unknown pause length \"forever\". Use one of: thirtyMinutes, oneHour, twoHours, untilTomorrow, untilResumed.");
    EXPECT_FALSE(f->model->isPaused());
    EXPECT_EQ(f->windows->count("showBreak"), 0);
    EXPECT_EQ(f->standard.writes, writes);
}

// With storage failing, the stand-up still counts in memory. The reply is the notSaved error, with
// the storage failure's text after the localized prefix.
TEST_F(ActionsOnBus, AChangeThatCouldNotBeSavedAnswersWithAnError)
{
    serve();
    f->standard.setFailing(QStringLiteral("Cannot write defaults.json: No space left on device"));
    const QDBusMessage answer = call(QLatin1String(actionsbus::logStandUp));
    EXPECT_EQ(answer.errorName(), actionsbus::notSavedError(appId));
    EXPECT_EQ(answer.errorMessage(), "Done, but Vorelo could not save it: Cannot write defaults.json: No space left on device");
    EXPECT_EQ(f->breaksToday(), 1);
}

// Whatever a caller sends comes back short and with nothing that could rewrite a terminal.
TEST_F(ActionsOnBus, ErrorsQuoteTheCallersInputShortAndEscaped)
{
    serve();
    // A million characters come back in under 200, because the quote is cut to 40 characters plus
    // an ellipsis.
    const QDBusMessage huge = call(QStringLiteral("Pause"), {QString(1000000, u'x')});
    EXPECT_EQ(huge.errorName(), QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"));
    EXPECT_LT(huge.errorMessage().size(), 200);
    EXPECT_TRUE(huge.errorMessage().contains(QString(40, u'x') + QChar(0x2026)));
    const QDBusMessage escapes = call(QStringLiteral("Pause"), {QStringLiteral("\x1b[2J\u202Eevil")});
    EXPECT_TRUE(escapes.errorMessage().startsWith("Unknown pause length \"\\u{1B}[2J\\u{202E}evil\".")) << escapes.errorMessage().toStdString();
}

// Every lookup misses, so the error arrives only after the call helper has fired all 30 sleeps.
TEST_F(ActionsOnBus, WithoutAControllerTheCallFailsAfterTheWait)
{
    f.reset();
    serve();
    const QDBusMessage answer = call(QLatin1String(actionsbus::startBreak));
    EXPECT_EQ(answer.errorName(), actionsbus::notRunningError(appId));
    EXPECT_EQ(answer.errorMessage(), "Vorelo isn't running. Open it from your applications menu and try again.");
    EXPECT_EQ(sleeper.sleeps.size(), 30u);
}

// Destroying the service while Resume waits must end that call with the cancelled error, instead
// of the notRunning error that would come after about 3 seconds (30 sleeps of 100 ms).
TEST_F(ActionsOnBus, AServiceGoingAwayAnswersItsWaitingCallsAsCancelled)
{
    f.reset();
    service = std::make_unique<ActionsService>(server, appId); // its own timers, never finding a controller
    ASSERT_TRUE(server.registerService(appId));
    auto message = QDBusMessage::createMethodCall(appId, actionsbus::objectPath(appId), actionsbus::interfaceName(appId),
                                                  QLatin1String(actionsbus::resume));
    QDBusPendingCall pending = client.asyncCall(message, 10000);
    // The bus delivers one sender's messages in order: once a later call is answered, the service
    // holds the first, however slow the bus daemon is today.
    QDBusPendingCall later = client.asyncCall(QDBusMessage::createMethodCall(
        appId, actionsbus::objectPath(appId), QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect")));
    ASSERT_TRUE(waitFor([&] { return later.isFinished(); }));
    ASSERT_FALSE(pending.isFinished()) << "the call is waiting";
    service.reset();
    ASSERT_TRUE(waitFor([&] { return pending.isFinished(); }));
    EXPECT_EQ(pending.reply().errorName(), actionsbus::cancelledError(appId));
}

// The introspection data must name the Actions interface under the application id, along with its
// Pause method.
TEST_F(ActionsOnBus, IntrospectionDescribesTheInterface)
{
    serve();
    const QDBusMessage answer = call(QStringLiteral("Introspect"), {}, QStringLiteral("org.freedesktop.DBus.Introspectable"));
    ASSERT_EQ(answer.type(), QDBusMessage::ReplyMessage) << answer.errorMessage().toStdString();
    const QString xml = answer.arguments().value(0).toString();
    EXPECT_TRUE(xml.contains(QStringLiteral("<interface name=\"app.vorelo.Vorelo.Actions\">")));
    EXPECT_TRUE(xml.contains(QStringLiteral("<method name=\"Pause\">")));
}
