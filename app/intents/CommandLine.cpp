/*
 * Turns the program's arguments into one Command and runs it: isOurs decides whether the command
 * line is handled here at all, parse builds a Usage, Help, ActionCall or FocusSetting from the
 * whole list, and run prints and returns the exit status. An ActionCall goes to callAction on the
 * session bus, addressed with the id read from the bundle info. A FocusSetting is written straight
 * to the Focus filter's own file without any running instance. handleCommandLine creates a
 * QCoreApplication only when none exists and ends the process itself, so it returns only when no
 * argument is ours.
 */
#include "app/intents/CommandLine.hpp"

#include "app/intents/ActionsBus.hpp"
#include "app/intents/ActionsClient.hpp"
#include "app/intents/FocusFilterStore.hpp"
#include "app/intents/TambleShortcuts.hpp"
#include "platform/bundleinfo/BundleInfo.hpp"
#include "platform/defaults/file/FileDefaults.hpp"
#include "platform/texts/QuotedInput.hpp"
#include "platform/texts/Texts.hpp"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QLoggingCategory>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <variant>

namespace vorelo {

namespace {

constexpr int exitDone = 0;
constexpr int exitFailed = 1;
constexpr int exitUsage = 2;

const QString actionOption = QStringLiteral("--action");
const QString focusOption = QStringLiteral("--focus-filter");

// Each line is converted to the local encoding and flushed at once, so lines on stdout and stderr
// appear in the order they were written.
void print(FILE *stream, const QString &line)
{
    std::fputs(line.toLocal8Bit().constData(), stream);
    std::fputc('\n', stream);
    std::fflush(stream);
}

// Usage holds the problem text that run prints before pointing at --help; FocusSetting holds true
// for "pause" and false for "on".
struct Usage {
    QString problem;
};
struct Help {};
struct FocusSetting {
    bool pauseReminders;
};
using Command = std::variant<Usage, Help, ActionCall, FocusSetting>;

QString helpText()
{
    auto row = [](const QString &option, const QString &what) {
        // A negative field width left-aligns the option in 30 columns, so every description starts
        // in the same column and an empty option still keeps the indent.
        return QStringLiteral("  %1  %2").arg(option, -30).arg(what);
    };
    QStringList lengths;
    for (PauseLength l : pauselength::allCases)
        lengths << pauselength::rawValue(l);
    QStringList lines = {
        text("Usage: vorelo [--action ACTION | --focus-filter pause|on | --help]"),
        text("Without options, Vorelo starts. An action is run by the running Vorelo, which is started when needed."),
        QString(),
        row(QStringLiteral("--action start-break"), StartBreakIntent::title()),
        row(QStringLiteral("--action start-eye-break"), StartEyeBreakIntent::title()),
        row(QStringLiteral("--action log-stand-up"), LogTambleIntent::title()),
        row(QStringLiteral("--action pause[=LENGTH]"), PauseIntent::title()),
        row(QString(), text("LENGTH: %@ (default %@)", {lengths.join(QLatin1String(", ")),
                                                         pauselength::rawValue(PauseIntent{}.length)})),
        row(QStringLiteral("--action resume"), ResumeIntent::title()),
        row(QStringLiteral("--focus-filter pause|on"), TambleFocusFilter::pauseRemindersTitle()),
        row(QStringLiteral("--help"), text("Show this help")),
    };
    return lines.join(u'\n');
}

// A bare "pause" sends the default length of PauseIntent, while "pause=LENGTH" checks the length
// here, so an unknown length ends as a usage error with status 2 before the bus is contacted.
Command parseAction(const QString &name)
{
    const auto call = [](const char *method, QVariantList args = {}) -> Command {
        return ActionCall{QLatin1String(method), std::move(args)};
    };
    if (name == QLatin1String("start-break"))
        return call(actionsbus::startBreak);
    if (name == QLatin1String("start-eye-break"))
        return call(actionsbus::startEyeBreak);
    if (name == QLatin1String("log-stand-up"))
        return call(actionsbus::logStandUp);
    if (name == QLatin1String("resume"))
        return call(actionsbus::resume);
    if (name == QLatin1String("pause"))
        return call(actionsbus::pause, {pauselength::rawValue(PauseIntent{}.length)});
    if (name.startsWith(QLatin1String("pause="))) {
        // Skips the six characters of "pause=", so "pause=" alone gives an empty raw value, which
        // fromRawValue has to reject.
        const QString raw = name.mid(6);
        const auto length = pauselength::fromRawValue(raw);
        if (!length)
            return Usage{pauselength::unknownRawValueMessage(raw)};
        return call(actionsbus::pause, {pauselength::rawValue(*length)});
    }
    return Usage{text("Unknown action \"%@\".", {quotedInput(name)})};
}

Command parseFocus(const QString &value)
{
    if (value == QLatin1String("pause"))
        return FocusSetting{true};
    if (value == QLatin1String("on"))
        return FocusSetting{false};
    return Usage{text("Unknown Focus filter setting \"%@\": use pause or on.", {quotedInput(value)})};
}

// Only the exact options and their "=value" forms count, so a launch whose arguments are all
// foreign falls through to the normal start.
bool isOurs(const QString &arg)
{
    return arg == QLatin1String("--help") || arg == QLatin1String("-h") || arg == actionOption ||
           arg.startsWith(actionOption + u'=') || arg == focusOption || arg.startsWith(focusOption + u'=');
}

// The command, given that at least one argument is ours.
Command parse(const QStringList &args)
{
    // Only one command is allowed: once one is set, any later argument is refused, e.g. "--help
    // --action resume" is a usage error.
    std::optional<Command> command;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        if (command)
            return Usage{text("Unexpected argument \"%@\".", {quotedInput(arg)})};
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            command = Help{};
            continue;
        }
        for (const QString &option : {actionOption, focusOption}) {
            QString value;
            if (arg == option) {
                // The option given as the last argument has no value to take.
                if (i + 1 >= args.size())
                    return Usage{text("%@ needs a value.", {option})};
                // The next argument is taken as the value whatever it looks like, so "--action
                // --help" reports an unknown action "--help".
                value = args[++i];
            } else if (arg.startsWith(option + u'=')) {
                // Skips the option and its '=', e.g. "--action=resume" gives "resume".
                value = arg.mid(option.size() + 1);
            } else {
                continue;
            }
            command = option == actionOption ? parseAction(value) : parseFocus(value);
            if (std::holds_alternative<Usage>(*command))
                return *command;
            break;
        }
        // An argument that is neither help nor one of the options leaves command unset and is
        // reported, so one foreign argument next to an option fails the whole line.
        if (!command)
            return Usage{text("Unexpected argument \"%@\".", {quotedInput(arg)})};
    }
    // The fallback is reached only with an empty list, which handleCommandLine never passes,
    // because it calls parse only when an argument is ours.
    return command.value_or(Help{});
}

int run(const Command &command)
{
    if (const auto *usage = std::get_if<Usage>(&command)) {
        print(stderr, usage->problem);
        print(stderr, text("Run \"vorelo --help\" for the list of options."));
        return exitUsage;
    }
    if (std::holds_alternative<Help>(command)) {
        print(stdout, helpText());
        return exitDone;
    }
    if (const auto *focus = std::get_if<FocusSetting>(&command)) {
        // A failed save is this command's answer; the suite's own log lines would only repeat it.
        QLoggingCategory::setFilterRules(QStringLiteral("vorelo.defaults.warning=false"));
        const TambleFocusFilter filter{focus->pauseReminders};
        FileDefaults suite(focusfilterstore::path());
        focusfilterstore::save(suite, filter);
        // A problem recorded by the save makes the command fail with status 1 and the localized
        // notSaved text.
        if (const auto problem = suite.saveProblem()) {
            print(stderr, localizedMessage(TambleIntentError::notSaved, *problem));
            return exitFailed;
        }
        print(stdout, filter.displayRepresentation());
        return exitDone;
    }
    const auto &call = std::get<ActionCall>(command);
    // The same id serves as bus name, object path and interface prefix on the other side.
    const QString appId = bundleString(mainBundleInfo(), bundlekeys::identifier);
    const ActionOutcome outcome = callAction(QDBusConnection::sessionBus(), appId, call);
    if (!outcome.succeeded) {
        print(stderr, outcome.text);
        return exitFailed;
    }
    if (!outcome.text.isEmpty())
        print(stdout, outcome.text);
    return exitDone;
}

} // namespace

void handleCommandLine(int argc, char **argv)
{
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    bool ours = false;
    for (const QString &arg : args)
        ours = ours || isOurs(arg);
    if (!ours)
        return;

    // QCoreApplication keeps a reference to argc, so it must outlive the application; a count of 1
    // shows Qt only argv[0] and keeps it from reading the options.
    int appArgc = 1; // outlives the application made below
    std::unique_ptr<QCoreApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QCoreApplication>(appArgc, argv);
    const int status = run(parse(args));
    // Ends here without static destruction: Qt's D-Bus thread can still be decoding a late
    // message from the bus after the type registry is gone, and then warns on stderr.
    std::fflush(nullptr);
    // _Exit skips atexit handlers and static destructors and does not flush stdio, hence the
    // fflush(nullptr) on all streams just before it.
    std::_Exit(status);
}

} // namespace vorelo
