// `vorelo --action`, `--focus-filter` and `--help`, run as a separate program against a private bus.
#include "app/intents/ActionsService.hpp"
#include "app/intents/FocusFilterHost.hpp"
#include "app/intents/FocusFilterStore.hpp"
#include "app/intents/TambleShortcuts.hpp"
#include "app/intents/tests/IntentsFixture.hpp"
#include "platform/defaults/file/FileDefaults.hpp"
#include "platform/focus/test/ManualDoNotDisturb.hpp"
#include "platform/texts/Texts.hpp"
#include "tests/support/PrivateBus.hpp"
#include "tests/support/TempHome.hpp"
#include "tests/support/WaitFor.hpp"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace vorelo;
using namespace vorelo::testing;

namespace {

// The bus name that the in-process instance claims and the activation file is named after; the
// command line must address this id for the tests to reach anything.
const QString appId = QStringLiteral("app.vorelo.Vorelo");

// One finished command-line run: exitCode stays -1 when the process did not exit normally, so a
// crash is never mistaken for 0, 1, 2 or 99, and both streams are trimmed of their final newline.
struct CliRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the command line while this thread's event loop keeps answering the bus.
CliRun runCli(const QStringList &args)
{
    QProcess process;
    auto env = QProcessEnvironment::systemEnvironment();
    // Pins the child's locale so its messages come out in the default texts that the assertions
    // compare, whatever locale the test runner has.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    env.remove(QStringLiteral("LANGUAGE"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VORELO_INTENTS_CLI), args);
    // Polls instead of blocking so the in-process ActionsService can answer the child's bus calls
    // meanwhile; the run is allowed up to 30 seconds.
    waitFor([&] { return process.state() == QProcess::NotRunning; }, 30000);
    // A crash or kill yields -1 here rather than whatever exit code QProcess reports.
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed(),
            QString::fromLocal8Bit(process.readAllStandardError()).trimmed()};
}

// "group/key" -> value of a desktop entry file.
QMap<QString, QString> readDesktopEntry(const QString &path)
{
    QFile file(path);
    // The open result is not checked: an unreadable file reads as empty and gives an empty map, so
    // the caller's own checks decide.
    file.open(QIODevice::ReadOnly);
    QMap<QString, QString> values;
    QString group;
    for (const QString &raw : QString::fromUtf8(file.readAll()).split('\n')) {
        const QString line = raw.trimmed();
        // A header such as "[Desktop Action pause]" sets the prefix, so a later "Name=Pause" is
        // stored under "Desktop Action pause/Name"; localised keys keep their brackets, as in
        // "Name[es]".
        if (line.startsWith('[') && line.endsWith(']'))
            group = line.mid(1, line.size() - 2);
        else if (const qsizetype eq = line.indexOf('='); eq > 0 && !line.startsWith('#'))
            values.insert(group + '/' + line.left(eq), line.mid(eq + 1));
    }
    return values;
}

// Each test gets a fresh temporary home and its own private session bus, made in the constructor
// so it exists before the test body or any child process starts.
class CommandLine : public ::testing::Test {
protected:
    CommandLine() { bus.makeSessionBus(); }

    // Plays the running application inside the test process: a separate named connection serves
    // the actions, and only then claims appId, so a client that finds the name finds the objects
    // too. The ASSERTs leave only this helper, not the test.
    void serveInstance()
    {
        server = QDBusConnection::connectToBus(QString::fromStdString(bus.address()), QStringLiteral("cli-instance"));
        service = std::make_unique<ActionsService>(server, appId);
        ASSERT_TRUE(service->isRegistered());
        ASSERT_TRUE(server.registerService(appId));
    }
    // The service is dropped before the connection it was built on is closed.
    ~CommandLine() override
    {
        service.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("cli-instance"));
    }

    TempHome home;
    PrivateBus bus;
    // Starts as an unconnected, nameless connection until serveInstance replaces it.
    QDBusConnection server{QString()};
    std::unique_ptr<ActionsService> service;
};

} // namespace

TEST_F(CommandLine, ActionsReachTheRunningInstance)
{
    // The controller lives in this process; the child reaches it only over the bus through the
    // instance that serveInstance sets up.
    ModelFixture f;
    serveInstance();

    CliRun r = runCli({"--action", "log-stand-up"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Logged. 1 of 8 today.");

    // The "--option=value" form, with the pause length after a second '='; 7200 is two hours in
    // seconds, and the manual clock has not moved since the call.
    r = runCli({"--action=pause=twoHours"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(f.model->engine().pausedUntil, f.clock.now() + 7200);

    r = runCli({"--action", "pause"});
    EXPECT_EQ(r.exitCode, 0);
    // A bare "pause" maps to one hour, so pausedUntil is now + 3600.
    EXPECT_EQ(f.model->engine().pausedUntil, f.clock.now() + 3600) << "the default length is one hour";

    r = runCli({"--action", "resume"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_FALSE(f.model->isPaused());

    r = runCli({"--action", "start-break"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(f.windows->count("showBreak"), 1);
}

// Done but not saved (the disk is full, the folder read-only): exit 1, and the reason on stderr.
TEST_F(CommandLine, AChangeThatCouldNotBeSavedFails)
{
    ModelFixture f;
    serveInstance();
    // Every write to the standard defaults now fails with this reason, while the change itself
    // still applies in memory.
    f.standard.setFailing(QStringLiteral("Cannot write defaults.json: Read-only file system"));
    CliRun r = runCli({"--action", "log-stand-up"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "Done, but Vorelo could not save it: Cannot write defaults.json: Read-only file system");
    r = runCli({"--action", "pause"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(f.model->isPaused()) << "the change holds in memory";

    // The command line's own file: a FIFO in its place is neither waited on nor written over.
    QDir().mkpath(QFileInfo(focusfilterstore::path()).absolutePath());
    // A FIFO at the store's path: opening it for writing could block until a reader appears, so
    // this checks the command line checks the file type first.
    ASSERT_EQ(::mkfifo(QFile::encodeName(focusfilterstore::path()).constData(), 0600), 0);
    r = runCli({"--focus-filter", "pause"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "Done, but Vorelo could not save it: " + focusfilterstore::path() +
                         " is not a regular file; Vorelo leaves it as it is.");
    // The FIFO is still there and still not a regular file, so it was not replaced.
    EXPECT_FALSE(QFileInfo(focusfilterstore::path()).isFile());
}

TEST_F(CommandLine, WithoutAnInstanceTheActionFails)
{
    // Nothing owns appId on this bus and this bus has no activation directory, so the action must
    // end with the not-running message and exit code 1.
    const CliRun r = runCli({"--action", "start-eye-break"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.toStdString(), "Vorelo isn't running. Open it from your applications menu and try again.");
}

// Usage errors exit with 2, distinct from 1 for a failed action, and end with the hint to run
// --help.
TEST_F(CommandLine, UsageErrorsChangeNothing)
{
    ModelFixture f;
    serveInstance();
    struct Case {
        QStringList args;
        const char *message;
    };
    const Case cases[] = {
        {{"--action", "dance"}, "Unknown action \"dance\"."},
        {{"--action", "pause=OneHour"}, "Unknown pause length \"OneHour\"."},
        {{"--action", "pause="}, "Unknown pause length \"\"."},
        {{"--action"}, "--action needs a value."},
        {{"--action", "resume", "--action", "pause"}, "Unexpected argument \"--action\"."},
        {{"--focus-filter", "maybe"}, "Unknown Focus filter setting \"maybe\": use pause or on."},
        // Input is quoted short, with what could rewrite the terminal escaped.
        {{"--action", QString(100000, u'z')}, "Unknown action \"zzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzzz\u2026\"."},
        {{"--action", "\x1b]0;title\x07\u202Edance"}, "Unknown action \"\\u{1B}]0;title\\u{7}\\u{202E}dance\"."},
        {{"--focus-filter", "\u2066x\n"}, "Unknown Focus filter setting \"\\u{2066}x\\u{A}\": use pause or on."},
        {{"--action", "resume", "\x1b[2J"}, "Unexpected argument \"\\u{1B}[2J\"."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        const CliRun r = runCli(c.args);
        EXPECT_EQ(r.exitCode, 2);
        // Only the start is compared because the --help hint follows the message.
        EXPECT_TRUE(r.err.startsWith(QString::fromUtf8(c.message))) << r.err.toStdString();
        EXPECT_TRUE(r.err.endsWith("Run \"vorelo --help\" for the list of options."));
    }
    // No case paused the controller or created the Focus filter store file.
    EXPECT_FALSE(f.model->isPaused());
    EXPECT_FALSE(QFile::exists(focusfilterstore::path()));
}

TEST_F(CommandLine, HelpListsTheOptionsAndANormalLaunchIsLeftAlone)
{
    const CliRun help = runCli({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    for (const char *option : {"--action start-break", "--action start-eye-break", "--action log-stand-up",
                               "--action pause[=LENGTH]", "--action resume", "--focus-filter pause|on"})
        EXPECT_TRUE(help.out.contains(QLatin1String(option))) << option;
    EXPECT_TRUE(help.out.contains("thirtyMinutes, oneHour, twoHours, untilTomorrow, untilResumed"));
    // The Focus filter's title names Do Not Disturb already.
    EXPECT_EQ(help.out.count("Do Not Disturb"), 1) << help.out.toStdString();

    // With no options, or only Qt's own "-platform offscreen", handleCommandLine returns and
    // CliMain exits with its normal-launch code 99.
    EXPECT_EQ(runCli({}).exitCode, 99);
    EXPECT_EQ(runCli({"-platform", "offscreen"}).exitCode, 99);
}

TEST_F(CommandLine, FocusFilterSettingIsStoredAndShown)
{
    // No instance is served here: the Focus filter setting is written straight to its store file
    // and read back through FileDefaults.
    CliRun r = runCli({"--focus-filter", "pause"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Reminders paused");
    EXPECT_TRUE(focusfilterstore::load(FileDefaults(focusfilterstore::path())).pauseReminders);

    r = runCli({"--focus-filter=on"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.out, "Reminders on");
    EXPECT_FALSE(focusfilterstore::load(FileDefaults(focusfilterstore::path())).pauseReminders);
}

TEST_F(CommandLine, TheRunningFocusFilterFollowsTheCommandLine)
{
    ModelFixture f;
    ManualDoNotDisturb dnd;
    dnd.set(true);
    ManualSleeper sleeper;
    const auto suite = focusfilterstore::openSuite();
    // A host in this process with Do Not Disturb on, watching the same store file the child
    // writes.
    FocusFilterHost host(dnd, *suite, IntentEnvironment{&ReminderModel::shared, &sleeper});
    EXPECT_FALSE(f.model->engine().focusPaused);

    EXPECT_EQ(runCli({"--focus-filter", "pause"}).exitCode, 0);
    // The host reacts to the external change of the file only through the event loop, so the test
    // keeps it running until focusPaused turns true.
    EXPECT_TRUE(waitFor([&] { return f.model->engine().focusPaused; }));
}

// The desktop entry's actions are the shortcuts, in order, each running an action the command line knows.
TEST_F(CommandLine, DesktopEntryCarriesTheShortcuts)
{
    const QString path = qEnvironmentVariable("VORELO_SOURCE_DIR") + "/resources/desktop/vorelo.desktop.in";
    ASSERT_TRUE(QFile::exists(path));
    const auto entry = readDesktopEntry(path);
    const QStringList actions = entry.value("Desktop Entry/Actions").split(';', Qt::SkipEmptyParts);
    const auto &shortcuts = TambleShortcuts::appShortcuts();
    // One desktop action per shortcut, in the same order.
    ASSERT_EQ(actions.size(), qsizetype(shortcuts.size()));
    EXPECT_EQ(entry.value("Desktop Entry/Exec"), "vorelo");
    for (size_t i = 0; i < shortcuts.size(); ++i) {
        const QString group = "Desktop Action " + actions[qsizetype(i)] + '/';
        // The English and Spanish names of the entry must both match shortTitle under the matching
        // text locale.
        setTextLocale(TextLocale{});
        EXPECT_EQ(entry.value(group + "Name"), shortcuts[i].shortTitle());
        setTextLocale(TextLocale{QStringLiteral("es"), QString()});
        EXPECT_EQ(entry.value(group + "Name[es]"), shortcuts[i].shortTitle());
        const QString exec = entry.value(group + "Exec");
        ASSERT_TRUE(exec.startsWith("vorelo --action ")) << exec.toStdString();
        // Known to the command line: it fails only because nothing runs.
        EXPECT_EQ(runCli(exec.mid(7).split(' ')).exitCode, 1) << exec.toStdString();
    }
    // Restores the default locale so later tests see English texts.
    setTextLocale(TextLocale{});
}

// A call to an application that does not run starts it through the installed activation file and
// waits for its controller.
TEST(Activation, AnActionStartsTheApplicationAndWaitsForItsController)
{
    TempHome home;
    QFile tmpl(qEnvironmentVariable("VORELO_SOURCE_DIR") + "/resources/dbus/vorelo.service.in");
    ASSERT_TRUE(tmpl.open(QIODevice::ReadOnly));
    QString service = QString::fromUtf8(tmpl.readAll());
    // Fills the template so that bus activation of appId starts the test instance binary instead
    // of the installed program.
    service.replace("@VORELO_APP_ID@", appId).replace("@CMAKE_INSTALL_FULL_BINDIR@/vorelo", VORELO_INTENTS_INSTANCE);
    const auto services = home.root() / "services";
    writeFile(services / (appId.toStdString() + ".service"), service.toStdString());

    // This bus activates services from the written directory, so the call itself starts the
    // instance, which builds its controller only a second later; success shows the command line
    // waited for it.
    PrivateBus bus({services});
    bus.makeSessionBus();
    const CliRun r = runCli({"--action", "log-stand-up"});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(r.out, "Logged. 1 of 8 today.");
}
