// End to end: an installed Vorelo finds a newer signed release on a loopback HTTPS feed, and through
// the updater's own windows downloads, checks, installs and relaunches into it.
#include "kit/IcuCalendar.hpp"
#include "kit/ReminderSettings.hpp"
#include "kit/Stats.hpp"
#include "platform/defaults/file/FileDefaults.hpp"
#include "fetch/FetchHelperPath.hpp"
#include "tests/e2e/Desktop.hpp"
#include "tests/e2e/ReleaseSite.hpp"
#include "tests/support/LoopbackHttpsServer.hpp"
#include "tests/support/WaitFor.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>
#include <sys/wait.h>

namespace vorelo::testing {
namespace {

const QString appId = QStringLiteral("app.vorelo.Vorelo");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}


// The stored value of the standard suite, as the running program wrote it.
std::optional<DefaultsValue> stored(const QString &key)
{
    const auto values = FileDefaults::decode(readAll(FileDefaults::standardPath()));
    if (!values || !values->contains(key))
        return std::nullopt;
    return values->value(key);
}

std::int64_t breaksToday()
{
    const auto value = stored("stats.v1");
    const auto *bytes = value ? std::get_if<QByteArray>(&*value) : nullptr;
    const auto stats = bytes ? tamble::Stats::fromJson(bytes->toStdString()) : std::nullopt;
    if (!stats)
        return -1;
    return stats->day(tamble::Date::fromUnix(double(QDateTime::currentSecsSinceEpoch())), tamble::IcuCalendar::current()).breaks;
}

// Rewrites one stored value while no Vorelo runs.
void store(const QString &key, const DefaultsValue &value)
{
    auto values = FileDefaults::decode(readAll(FileDefaults::standardPath())).value_or(QMap<QString, DefaultsValue>());
    values.insert(key, value);
    QDir().mkpath(QFileInfo(FileDefaults::standardPath()).absolutePath());
    QFile file(FileDefaults::standardPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(FileDefaults::encode(values));
}

// What Vorelo never maps: the network, TLS and archive libraries are the fetch helper's alone.
const QStringList networkLibraries{"/libQt6Network.so", "/libssl.so", "/libcrypto.so", "/libarchive.so"};
// ... nor the history's old charts library.
const QStringList idleLibraries = networkLibraries + QStringList{"/libQt6Charts.so"};

// The files mapped into a process whose paths hold one of `names`.
QStringList mapped(pid_t pid, const QStringList &names = networkLibraries)
{
    QStringList out;
    for (const QByteArray &line : readAll(QStringLiteral("/proc/%1/maps").arg(pid)).split('\n')) {
        const qsizetype slash = line.indexOf('/');
        const QString path = slash < 0 ? QString() : QString::fromUtf8(line.mid(slash));
        for (const QString &name : names)
            if (!path.isEmpty() && path.contains(name) && !out.contains(path))
                out.append(path);
    }
    return out;
}

// The fetch helpers a process has started and not yet seen end.
QStringList helpers(pid_t parent)
{
    QStringList out;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QByteArray stat = readAll(QStringLiteral("/proc/%1/stat").arg(entry));
        const qsizetype close = stat.lastIndexOf(')');
        const QList<QByteArray> fields = stat.mid(close + 2).split(' ');
        if (close > 0 && fields.size() > 1 && fields[1].toLongLong() == parent && stat.contains("(vorelo-fetch)"))
            out.append(entry);
    }
    return out;
}

// The installed helper of the installed program.
QString installedHelper(const Desktop &desktop)
{
    return fetch::helperBeside(QString::fromStdString(desktop.vorelo().parent_path().string()));
}

// Puts a script in place of the installed helper, in one rename, as a package upgrade would.
void replaceHelper(const Desktop &desktop, const QByteArray &script)
{
    const QString helper = installedHelper(desktop);
    QFile file(helper + ".new");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(script);
    file.close();
    ASSERT_TRUE(file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    ASSERT_EQ(std::rename(QFile::encodeName(helper + ".new").constData(), QFile::encodeName(helper).constData()), 0);
}

// The interface's test hook: what a person presses and reads.
QDBusMessage callInterface(const QString &method, const QVariantList &arguments = {})
{
    QDBusInterface hook(appId, "/app/vorelo/Vorelo/Interface", "app.vorelo.Vorelo.Testing.Interface");
    return hook.callWithArgumentList(QDBus::Block, method, arguments);
}

QStringList alerts()
{
    const QDBusReply<QStringList> reply = callInterface("Alerts");
    return reply.isValid() ? reply.value() : QStringList();
}

QString moreApps()
{
    const QDBusReply<QString> reply = callInterface("MoreApps");
    return reply.isValid() ? reply.value() : QString();
}

// The updater's windows, answered over the session bus as a person would answer them.
QStringList updateWindows()
{
    QDBusInterface windows(appId, "/app/vorelo/Vorelo/UpdateWindows", "app.vorelo.Vorelo.Testing.UpdateWindows");
    const QDBusReply<QStringList> reply = windows.call("Windows");
    return reply.isValid() ? reply.value() : QStringList();
}

bool press(const QString &window, const QString &button)
{
    QDBusInterface windows(appId, "/app/vorelo/Vorelo/UpdateWindows", "app.vorelo.Vorelo.Testing.UpdateWindows");
    const QDBusReply<bool> reply = windows.call("Press", window, button);
    return reply.isValid() && reply.value();
}

// The program that owns the application's name on the bus, by its executable.
QString ownerProgram()
{
    const auto interface = QDBusConnection::sessionBus().interface();
    const QDBusReply<uint> pid = interface->servicePid(appId);
    if (!pid.isValid())
        return {};
    return QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid.value())).symLinkTarget();
}

TEST(UpdateEndToEnd, AnInstalledVoreloUpdatesItselfAndKeepsTheUsersData)
{
#ifndef VORELO_UPDATE_TESTING
    GTEST_SKIP() << "the build has no update test hooks (VORELO_UPDATE_TESTING)";
#endif
    if (!VirtualDisplay::available() || !haveProgram("trayer") || !haveProgram("dbus-daemon") || !haveProgram("jq")
        || !haveProgram("openssl"))
        GTEST_SKIP() << "needs Xvfb, trayer, dbus-daemon, jq and openssl";
    Desktop desktop; // the current build, installed with cmake --install as a user installs it
    const QString prefix = QFileInfo(QString::fromStdString(desktop.vorelo().string())).absolutePath() + "/..";
    QTemporaryDir work;

    // The newer release: the same install with the newer program, packed and signed by the release tool.
    const ReleaseSite site(work.path(), VORELO_NEXT_VERSION, VORELO_NEXT_PROGRAM);
    ASSERT_TRUE(site.error().isEmpty()) << site.error().toStdString();

    // The user's data, and their yes to automatic checks given on an earlier launch.
    tamble::ReminderSettings settings;
    settings.intervalMinutes = 37;
    settings.dailyGoal = 9;
    const QByteArray settingsJson = QByteArray::fromStdString(settings.toJson());
    QDir().mkpath(QFileInfo(FileDefaults::standardPath()).absolutePath());
    {
        QFile file(FileDefaults::standardPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(FileDefaults::encode({{"settings", settingsJson},
                                         {"onboarded", true},
                                         {"updates.launchedBefore", true},
                                         {"updates.automaticChecks", true}}));
    }

    auto app = std::make_unique<Subprocess>(
        std::vector<std::string>{desktop.vorelo().string()},
        site.environment(2000));
    ASSERT_TRUE(waitFor([] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(appId).value(); }, 60000))
        << "vorelo did not start";
    const QString oldProgram = ownerProgram();
    EXPECT_EQ(QFileInfo(oldProgram).canonicalFilePath(), QFileInfo(prefix + "/bin/vorelo").canonicalFilePath());
    QString said;
    ASSERT_TRUE(runProgram(QString::fromStdString(desktop.vorelo().string()), {"--action", "log-stand-up"}, &said)) << said.toStdString();
    ASSERT_TRUE(waitFor([] { return breaksToday() == 1; }, 20000));

    EXPECT_EQ(mapped(app->pid()), QStringList()) << "started";

    // The automatic check shortly after start finds the release; the user installs it. Each job
    // ran in a helper of its own, gone with the job, and nothing of the network stayed behind.
    ASSERT_TRUE(waitFor([] { return updateWindows().contains("UpdateFoundWindow"); }, 60000)) << "no update was offered";
    EXPECT_TRUE(waitFor([&] { return helpers(app->pid()).isEmpty(); }, 10000)) << "the check's helper stayed";
    EXPECT_EQ(mapped(app->pid()), QStringList()) << "after the automatic check";
    waitFor([] { return false; }, 500); // let it paint
    desktop.screenshot("update-found");
    ASSERT_TRUE(press("UpdateFoundWindow", "install"));
    ASSERT_TRUE(waitFor([] { return updateWindows().contains("UpdateStatusWindow") && press("UpdateStatusWindow", "installAndRelaunch"); }, 180000))
        << "never ready to install; windows: " << updateWindows().join(", ").toStdString();
    EXPECT_TRUE(helpers(app->pid()).isEmpty()) << "the download's, the check's and the unpacking's helpers stayed";
    EXPECT_EQ(mapped(app->pid()), QStringList()) << "after the download, its check and its unpacking";

    // The old Vorelo ends as on any quit; the new one takes its place.
    ASSERT_TRUE(waitFor([&] { return !app->running(); }, 120000)) << "the old vorelo kept running";
    const int status = app->stop(0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    const QString release = QFileInfo(prefix + "/lib/vorelo/" VORELO_NEXT_VERSION "/bin/vorelo").canonicalFilePath();
    ASSERT_TRUE(waitFor([&] { return ownerProgram() == release; }, 120000))
        << "the new release did not take over; the name's owner runs " << ownerProgram().toStdString();
    const pid_t successor = pid_t(QDBusConnection::sessionBus().interface()->servicePid(appId).value());
    EXPECT_EQ(QFileInfo(prefix + "/bin/vorelo").canonicalFilePath(), release);

    // The user's settings and statistics came along.
    ASSERT_TRUE(runProgram(QString::fromStdString(desktop.vorelo().string()), {"--action", "log-stand-up"}, &said)) << said.toStdString();
    EXPECT_TRUE(waitFor([] { return breaksToday() == 2; }, 20000)) << "statistics were lost: " << breaksToday();
    const auto keptSettings = stored("settings");
    ASSERT_TRUE(keptSettings);
    const auto kept = tamble::ReminderSettings::fromJson(std::get<QByteArray>(*keptSettings).toStdString());
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->intervalMinutes, 37);
    EXPECT_EQ(kept->dailyGoal, 9);
    // Once the new release has started, the old one is no longer kept.
    EXPECT_TRUE(waitFor([&] {
        return QDir(prefix + "/lib/vorelo").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)
               == QStringList({VORELO_NEXT_VERSION, "current"});
    }, 20000)) << QDir(prefix + "/lib/vorelo").entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(", ").toStdString();
    EXPECT_TRUE(updateWindows().isEmpty()) << "the new release finds itself up to date";

    EXPECT_EQ(mapped(successor), QStringList()) << "the new release after its own check";

    // Its checks run on the new release's own helper: without the plain install's, the next one works.
    ::kill(successor, SIGTERM);
    // Gone, with what it saves on quitting written: not a child of this test, so not waited for.
    ASSERT_TRUE(waitFor([&] { return QFileInfo(QStringLiteral("/proc/%1/exe").arg(successor)).symLinkTarget().isEmpty(); }, 30000));
    ASSERT_TRUE(QFile::remove(installedHelper(desktop)));
    app = std::make_unique<Subprocess>(std::vector<std::string>{desktop.vorelo().string()}, site.environment(86400000));
    ASSERT_TRUE(waitFor([] { return QDBusConnection::sessionBus().interface()->isServiceRegistered(appId).value(); }, 60000));
    callInterface("CheckForUpdates");
    EXPECT_TRUE(waitFor([] { return updateWindows().contains("UpdateNotFoundWindow") || !alerts().isEmpty(); }, 60000));
    EXPECT_EQ(updateWindows(), QStringList{"UpdateNotFoundWindow"}) << "alerts: " << alerts().join(", ").toStdString();
    EXPECT_EQ(mapped(app->pid()), QStringList()) << "after a check the user asked for";
    app->stop();
}

// The environment of a test build pointed at a loopback feed (and catalogue) under its authority.
std::vector<std::string> loopbackEnvironment(const LoopbackHttpsServer &server, const QString &authority, int delayMs)
{
    return {"VORELO_TEST_UPDATE_FEED=" + server.url("/releases.json").toString().toStdString(),
            "VORELO_TEST_UPDATE_CA=" + authority.toStdString(), "VORELO_TEST_UPDATE_DELAY_MS=" + std::to_string(delayMs),
            "VORELO_TEST_CATALOGUE_FEED=" + server.url("/more-apps.json").toString().toStdString()};
}

QString writeAuthority(const QTemporaryDir &work)
{
    const QString authority = work.filePath("authority.pem");
    QFile pem(authority);
    if (pem.open(QIODevice::WriteOnly))
        pem.write(LoopbackHttpsServer::authorityPem());
    return authority;
}

bool checkedSinceZero()
{
    const auto last = stored("updates.lastCheck");
    return last && std::get_if<tamble::Date>(&*last) && std::get<tamble::Date>(*last).seconds > 0;
}

// An installed Vorelo never maps the network, TLS and archive libraries: not at start, not after an
// automatic check, a check the user asks for or a catalogue refresh; each job's helper goes with the
// job. A helper that is no program only fails its check.
TEST(UpdateEndToEnd, NoCheckOrRefreshBringsTheNetworkIntoVoreloAndABrokenHelperOnlyFailsItsCheck)
{
#ifndef VORELO_UPDATE_TESTING
    GTEST_SKIP() << "the build has no update test hooks (VORELO_UPDATE_TESTING)";
#endif
    if (!VirtualDisplay::available() || !haveProgram("trayer") || !haveProgram("dbus-daemon"))
        GTEST_SKIP() << "needs Xvfb, trayer and dbus-daemon";
    Desktop desktop;
    // A feed and a catalogue that are not there: a check only has to go out.
    LoopbackHttpsServer server([](const LoopbackHttpsServer::Request &) { return LoopbackHttpsServer::Response{404, {}, {}, false}; });
    QTemporaryDir work;
    const auto environment = loopbackEnvironment(server, writeAuthority(work), 0);
    const auto asked = [&](const QByteArray &method, const QByteArray &path) {
        const auto requests = server.requests();
        return std::count_if(requests.begin(), requests.end(),
                             [&](const LoopbackHttpsServer::Request &r) { return r.method == method && r.path == path; });
    };

    // A second launch: the updater asks whether it may check on its own, and waits for the answer.
    store("onboarded", true);
    store("updates.launchedBefore", true);
    auto app = std::make_unique<Subprocess>(std::vector<std::string>{desktop.vorelo().string()}, environment);
    ASSERT_TRUE(waitFor([] { return updateWindows().contains("UpdatePermissionWindow"); }, 60000)) << "no question";
    ASSERT_TRUE(waitFor([&] { return desktop.trayIcon().has_value(); }, 60000)) << "no tray icon";
    EXPECT_EQ(mapped(app->pid(), idleLibraries), QStringList()) << "started and idle";

    // Yes: the first check goes out, through the helper.
    ASSERT_TRUE(press("UpdatePermissionWindow", "checkAutomatically"));
    ASSERT_TRUE(waitFor([&] { return asked("GET", "/releases.json") > 0 && checkedSinceZero(); }, 60000)) << "no check";
    EXPECT_TRUE(waitFor([&] { return helpers(app->pid()).isEmpty(); }, 10000)) << "the check's helper stayed";
    EXPECT_EQ(mapped(app->pid(), idleLibraries), QStringList()) << "after the automatic check";

    // "Check for Updates…": the feed is gone, so Vorelo is up to date.
    callInterface("CheckForUpdates");
    ASSERT_TRUE(waitFor([] { return !alerts().isEmpty(); }, 60000)) << "no alert";
    EXPECT_TRUE(alerts().first().startsWith(QStringLiteral("You’re up to date"))) << alerts().first().toStdString();
    EXPECT_EQ(asked("HEAD", "/releases.json"), 1);
    callInterface("AnswerAlert");
    EXPECT_TRUE(waitFor([] { return alerts().isEmpty(); }, 20000));
    EXPECT_TRUE(helpers(app->pid()).isEmpty()) << "the probe's helper stayed";
    EXPECT_EQ(mapped(app->pid(), idleLibraries), QStringList()) << "after a check the user asked for";

    // The catalogue's window refreshes its list: the catalogue is not there, the built-in copy stays.
    callInterface("ShowMoreApps");
    ASSERT_TRUE(waitFor([&] { return asked("GET", "/more-apps.json") > 0 && moreApps().endsWith("done"); }, 60000))
        << "no refresh: " << moreApps().toStdString();
    EXPECT_TRUE(moreApps().startsWith("bundled ")) << moreApps().toStdString();
    EXPECT_TRUE(waitFor([&] { return helpers(app->pid()).isEmpty(); }, 10000)) << "the refresh's helper stayed";
    EXPECT_EQ(mapped(app->pid()), QStringList()) << "after a catalogue refresh";
    EXPECT_EQ(app->stop(), 0);

    // A helper that is no program: the next check fails as if the server were away, and Vorelo carries on.
    replaceHelper(desktop, "not a program\n");
    store("updates.lastCheck", tamble::Date(0));
    const auto feedRequests = asked("GET", "/releases.json");
    app = std::make_unique<Subprocess>(std::vector<std::string>{desktop.vorelo().string()}, environment);
    ASSERT_TRUE(waitFor(checkedSinceZero, 60000)) << "no check";
    EXPECT_TRUE(app->running());
    EXPECT_EQ(asked("GET", "/releases.json"), feedRequests);
    EXPECT_EQ(mapped(app->pid()), QStringList());
    EXPECT_TRUE(updateWindows().isEmpty()) << "an automatic check that fails is only logged";
}

// A package upgrade puts a helper of another protocol in place of the installed one while Vorelo
// runs: a check the user asks for says to restart Vorelo, and nothing else breaks: the catalogue
// shows its cached copy, a calendar event under way holds the reminder, the history draws its chart.
TEST(UpdateEndToEnd, AHelperUpgradedUnderARunningVoreloAsksForARestartAndTheRestCarriesOn)
{
#ifndef VORELO_UPDATE_TESTING
    GTEST_SKIP() << "the build has no update test hooks (VORELO_UPDATE_TESTING)";
#endif
    if (!VirtualDisplay::available() || !haveProgram("trayer") || !haveProgram("dbus-daemon") || !haveProgram("xdotool"))
        GTEST_SKIP() << "needs Xvfb, trayer, dbus-daemon and xdotool";
    Desktop desktop({}, "bottom");
    LoopbackHttpsServer server([](const LoopbackHttpsServer::Request &) { return LoopbackHttpsServer::Response{404, {}, {}, false}; });
    QTemporaryDir work;
    const QString prefix = QString::fromStdString(desktop.vorelo().parent_path().parent_path().string());

    // A meeting under way in the user's calendar, and their wish that meetings hold reminders.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QString calendar = work.filePath("work.ics");
    {
        QFile ics(calendar);
        ASSERT_TRUE(ics.open(QIODevice::WriteOnly));
        const QString format = QStringLiteral("yyyyMMdd'T'HHmmss'Z'");
        ics.write(QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Vorelo tests//EN\r\nBEGIN:VEVENT\r\n"
                                 "UID:planning@vorelo.test\r\nDTSTAMP:%1\r\nDTSTART:%2\r\nDTEND:%3\r\nSUMMARY:Planning\r\n"
                                 "END:VEVENT\r\nEND:VCALENDAR\r\n")
                      .arg(now.toString(format), now.addSecs(-3600).toString(format), now.addSecs(7200).toString(format))
                      .toUtf8());
    }
    tamble::ReminderSettings settings;
    settings.intervalMinutes = 1;
    settings.holdDuringCalendarEvents = true;
    // A break on record, so the history has a bar to draw.
    tamble::Stats stats;
    stats.record(tamble::Stats::Event::breakTaken(false), tamble::Date::fromUnix(double(now.toSecsSinceEpoch())),
                 tamble::IcuCalendar::current());
    store("settings", QByteArray::fromStdString(settings.toJson()));
    store("stats.v1", QByteArray::fromStdString(stats.toJson()));
    store("calendar.sources", QString::fromUtf8(QJsonDocument(QJsonArray{calendar}).toJson(QJsonDocument::Compact)));
    store("onboarded", true);
    store("updates.launchedBefore", true);
    store("updates.automaticChecks", false);

    // The catalogue fetched on an earlier day: the built-in list, kept in the cache.
    QString bundledCatalogue;
    for (QDirIterator it(prefix + "/share", {"more-apps.json"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        bundledCatalogue = it.next();
    ASSERT_FALSE(bundledCatalogue.isEmpty()) << "no catalogue installed";
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/" + appId + "/MoreApps";
    ASSERT_TRUE(QDir().mkpath(cache));
    ASSERT_TRUE(QFile::copy(bundledCatalogue, cache + "/more-apps.json"));

    auto app = std::make_unique<Subprocess>(std::vector<std::string>{desktop.vorelo().string()},
                                            loopbackEnvironment(server, writeAuthority(work), 86400000));
    std::optional<Desktop::TrayIcon> icon;
    ASSERT_TRUE(waitFor([&] { return (icon = desktop.trayIcon()) && icon->window.size() == icon->slot.size(); }, 60000))
        << "no icon in the tray";

    // The upgrade.
    replaceHelper(desktop, "#!/bin/sh\necho 'vorelo-fetch 2'\necho 'result {\"error\":\"this helper speaks protocol 2\"}'\nexit 2\n");

    callInterface("CheckForUpdates");
    ASSERT_TRUE(waitFor([] { return !alerts().isEmpty(); }, 60000)) << "no alert";
    EXPECT_TRUE(alerts().first().contains(QStringLiteral("Restart Vorelo"))) << alerts().first().toStdString();
    waitFor([] { return false; }, 500); // let it paint
    desktop.screenshot("restart-to-check");
    callInterface("AnswerAlert");
    EXPECT_TRUE(waitFor([] { return alerts().isEmpty(); }, 20000));
    EXPECT_TRUE(server.requests().isEmpty()) << "the newer helper was never let work";

    // The catalogue keeps its cached copy.
    callInterface("ShowMoreApps");
    ASSERT_TRUE(waitFor([] { return moreApps().endsWith("done"); }, 60000)) << moreApps().toStdString();
    EXPECT_TRUE(moreApps().startsWith("cache ")) << moreApps().toStdString();
    EXPECT_FALSE(moreApps().startsWith("cache 0 ")) << moreApps().toStdString();

    // The panel opens with its history chart.
    waitFor([] { return false; }, 500); // the tray lays its icons out again as they come
    icon = desktop.trayIcon();
    ASSERT_TRUE(icon);
    const QPoint at = icon->window.center();
    ASSERT_TRUE(runProgram("xdotool", {"mousemove", QString::number(at.x()), QString::number(at.y()), "click", "1"}));
    ASSERT_TRUE(waitFor([&] { return desktop.windowPlace(QStringLiteral("Vorelo")).has_value(); }, 20000)) << "no panel";
    waitFor([] { return false; }, 1000); // let it lay out and paint
    desktop.screenshot("panel-after-helper-upgrade");

    // The meeting holds the reminder when it comes due.
    const auto status = [&] {
        const auto snapshot = desktop.storedGroupData("widget.snapshot.v1");
        return snapshot ? QJsonDocument::fromJson(*snapshot).object().value("status").toString() : QString();
    };
    EXPECT_TRUE(waitFor([&] { return status() == "waiting"; }, 150000)) << "the status is " << status().toStdString();
    EXPECT_TRUE(app->running());
    EXPECT_EQ(mapped(app->pid()), QStringList());
}

} // namespace
} // namespace vorelo::testing
