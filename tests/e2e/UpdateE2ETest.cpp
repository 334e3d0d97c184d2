// End to end: an installed Vorelo finds a newer signed release on a loopback HTTPS feed, and through
// the updater's own windows downloads, checks, installs and relaunches into it.
#include "kit/IcuCalendar.hpp"
#include "kit/ReminderSettings.hpp"
#include "kit/Stats.hpp"
#include "platform/defaults/file/FileDefaults.hpp"
#include "platform/modules/ModuleLoader.hpp"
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
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <csignal>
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

// What an idle Vorelo does without: the network, TLS and archive libraries and the modules that load them.
const QStringList networkLibraries{"/libQt6Network.so", "/libssl.so", "/libcrypto.so", "/libarchive.so",
                                   "/modules/updates.so", "/modules/bramble.so"};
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

    // The automatic check shortly after start finds the release; the user installs it.
    ASSERT_TRUE(waitFor([] { return updateWindows().contains("UpdateFoundWindow"); }, 60000)) << "no update was offered";
    waitFor([] { return false; }, 500); // let it paint
    desktop.screenshot("update-found");
    ASSERT_TRUE(press("UpdateFoundWindow", "install"));
    ASSERT_TRUE(waitFor([] { return press("UpdateStatusWindow", "installAndRelaunch"); }, 180000))
        << "never ready to install; windows: " << updateWindows().join(", ").toStdString();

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

    // Its next check runs on the new release's own module (the old program used the plain install's).
    ::kill(successor, SIGTERM);
    // Gone, with what it saves on quitting written: not a child of this test, so not waited for.
    ASSERT_TRUE(waitFor([&] { return QFileInfo(QStringLiteral("/proc/%1/exe").arg(successor)).symLinkTarget().isEmpty(); }, 30000));
    store("updates.lastCheck", tamble::Date(0));
    app = std::make_unique<Subprocess>(std::vector<std::string>{desktop.vorelo().string()}, site.environment(0));
    const QString module = ModuleLoader::installedFolder(prefix + "/lib/vorelo/" VORELO_NEXT_VERSION "/bin") + "/updates.so";
    EXPECT_TRUE(waitFor([&] { return mapped(app->pid(), {"/updates.so"}) == QStringList{QFileInfo(module).canonicalFilePath()}; }, 60000))
        << mapped(app->pid(), {"/updates.so"}).join(", ").toStdString();
    app->stop();
}

TEST(UpdateEndToEnd, NetworkLibrariesWaitForTheFirstCheckAndABrokenModuleOnlyFailsIt)
{
#ifndef VORELO_UPDATE_TESTING
    GTEST_SKIP() << "the build has no update test hooks (VORELO_UPDATE_TESTING)";
#endif
    if (!VirtualDisplay::available() || !haveProgram("trayer") || !haveProgram("dbus-daemon"))
        GTEST_SKIP() << "needs Xvfb, trayer and dbus-daemon";
    Desktop desktop;
    const QString modules = ModuleLoader::installedFolder(QString::fromStdString(desktop.vorelo().parent_path().string()));
    // A feed that is not there: a check only has to go out.
    LoopbackHttpsServer feed([](const LoopbackHttpsServer::Request &) { return LoopbackHttpsServer::Response{404, {}, {}, false}; });
    QTemporaryDir work;
    const QString authority = work.filePath("authority.pem");
    {
        QFile pem(authority);
        ASSERT_TRUE(pem.open(QIODevice::WriteOnly));
        pem.write(LoopbackHttpsServer::authorityPem());
    }
    const std::vector<std::string> environment{
        "VORELO_TEST_UPDATE_FEED=" + feed.url("/releases.json").toString().toStdString(),
        "VORELO_TEST_UPDATE_CA=" + authority.toStdString(), "VORELO_TEST_UPDATE_DELAY_MS=0"};

    // A second launch: the updater asks whether it may check on its own, and waits for the answer.
    store("onboarded", true);
    store("updates.launchedBefore", true);
    auto app = std::make_unique<Subprocess>(std::vector<std::string>{desktop.vorelo().string()}, environment);
    ASSERT_TRUE(waitFor([] { return updateWindows().contains("UpdatePermissionWindow"); }, 60000)) << "no question";
    ASSERT_TRUE(waitFor([&] { return desktop.trayIcon().has_value(); }, 60000)) << "no tray icon";
    EXPECT_EQ(mapped(app->pid(), idleLibraries), QStringList()) << "started and idle";

    // Yes: the first check goes out, through the module, and what it needs comes with it.
    ASSERT_TRUE(press("UpdatePermissionWindow", "checkAutomatically"));
    ASSERT_TRUE(waitFor([&] { return !feed.requests().isEmpty(); }, 60000)) << "no check";
    const QStringList loaded = mapped(app->pid());
    for (const char *library : {"/libQt6Network.so", "/libssl.so", "/libcrypto.so", "/libarchive.so"})
        EXPECT_TRUE(loaded.join(u'\n').contains(QLatin1String(library))) << library << " in " << loaded.join(", ").toStdString();
    EXPECT_TRUE(loaded.contains(QFileInfo(modules + "/updates.so").canonicalFilePath())) << loaded.join(", ").toStdString();
    EXPECT_FALSE(loaded.join(u'\n').contains("/bramble.so")) << "the catalogue was never opened";
    EXPECT_EQ(app->stop(), 0);

    // A damaged module: the next check fails as if the server were away, and Vorelo carries on.
    {
        QFile module(modules + "/updates.so");
        ASSERT_TRUE(module.open(QIODevice::WriteOnly | QIODevice::Truncate));
        module.write("not a library");
    }
    store("updates.lastCheck", tamble::Date(0));
    const auto requests = feed.requests().size();
    app = std::make_unique<Subprocess>(std::vector<std::string>{desktop.vorelo().string()}, environment);
    ASSERT_TRUE(waitFor([] {
        const auto last = stored("updates.lastCheck");
        return last && std::get_if<tamble::Date>(&*last) && std::get<tamble::Date>(*last).seconds > 0;
    }, 60000)) << "no check";
    EXPECT_TRUE(app->running());
    EXPECT_EQ(feed.requests().size(), requests);
    EXPECT_EQ(mapped(app->pid()), QStringList());
    EXPECT_TRUE(updateWindows().isEmpty()) << "an automatic check that fails is only logged";
}

} // namespace
} // namespace vorelo::testing
