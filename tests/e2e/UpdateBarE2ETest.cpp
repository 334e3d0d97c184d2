// End to end: an installed Vorelo whose automatic check finds a newer signed release on a loopback
// feed shows it in the update bar of its open window, with the launcher badge "1"; "Later" in the
// bar (Ctrl+Alt+Super+L) hides the bar and takes the badge away.
#include "platform/defaults/file/FileDefaults.hpp"
#include "tests/e2e/Desktop.hpp"
#include "tests/support/LoopbackHttpsServer.hpp"
#include "tests/support/WaitFor.hpp"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vorelo::testing {
namespace {

const QString appId = QStringLiteral("app.vorelo.Vorelo");
const QString welcomeTitle = QStringLiteral("Welcome to Vorelo");

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString run(const QString &program, const QStringList &arguments, bool *ok = nullptr)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, arguments);
    const bool done = p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    if (ok)
        *ok = done;
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// What a dock hears of Vorelo's launcher badge.
class Dock : public QObject {
    Q_OBJECT
public:
    QList<QVariantMap> updates;
    std::optional<qint64> count() const
    {
        if (updates.isEmpty() || !updates.last().value(QStringLiteral("count-visible")).toBool())
            return std::nullopt;
        return updates.last().value(QStringLiteral("count")).toLongLong();
    }
public slots:
    void update(const QString &appUri, const QVariantMap &properties)
    {
        if (appUri == QStringLiteral("application://app.vorelo.Vorelo.desktop"))
            updates.append(properties);
    }
};

// The welcome window's X id and height, from the X server.
std::optional<std::pair<QString, int>> welcomeWindow()
{
    bool ok = false;
    const QString ids = run(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", welcomeTitle}, &ok);
    if (!ok || ids.isEmpty())
        return std::nullopt;
    const QString id = ids.split(u'\n').first();
    const QString geometry = run(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", id});
    for (const QString &line : geometry.split(u'\n'))
        if (line.startsWith(QStringLiteral("HEIGHT=")))
            return std::pair{id, line.mid(7).toInt()};
    return std::nullopt;
}

TEST(UpdateBarEndToEnd, AnAutomaticFindShowsTheBarInTheOpenWindowWithTheBadge)
{
#ifndef VORELO_UPDATE_TESTING
    GTEST_SKIP() << "the build has no update test hooks (VORELO_UPDATE_TESTING)";
#endif
    if (!VirtualDisplay::available() || !haveProgram("trayer") || !haveProgram("dbus-daemon") || !haveProgram("jq")
        || !haveProgram("openssl") || !haveProgram("xdotool"))
        GTEST_SKIP() << "needs Xvfb, trayer, dbus-daemon, jq, openssl and xdotool";
    Desktop desktop;
    QTemporaryDir work;

    // A newer release on the feed, packed and signed by the release tool; the bar only offers it.
    const QString tree = work.filePath("tree");
    bool ok = false;
    run(VORELO_CMAKE_COMMAND, {"--install", qEnvironmentVariable("VORELO_BUILD_DIR"), "--prefix", tree}, &ok);
    ASSERT_TRUE(ok);
    const QString site = work.filePath("site");
    LoopbackHttpsServer server([site](const LoopbackHttpsServer::Request &request) {
        const QByteArray body = readAll(site + u'/' + QString::fromUtf8(request.path).section(u'/', -1));
        return LoopbackHttpsServer::Response{body.isEmpty() ? 404 : 200, {}, body, false};
    });
    run(qEnvironmentVariable("VORELO_SOURCE_DIR") + "/tools/release",
        {"pack", "--tree", tree, "--version", "99.0.0", "--key",
         qEnvironmentVariable("VORELO_SOURCE_DIR") + "/updatebanner/framework/tests/keys/test-release-key.pem",
         "--url-base", server.url("/").toString(), "--feed", site + "/releases.json", "--compression", "gzip",
         "--arch", QSysInfo::buildCpuArchitecture()},
        &ok);
    ASSERT_TRUE(ok);
    const QString authority = work.filePath("authority.pem");
    {
        QFile pem(authority);
        ASSERT_TRUE(pem.open(QIODevice::WriteOnly));
        pem.write(LoopbackHttpsServer::authorityPem());
    }

    // A first launch (the welcome window opens) by someone who already said yes to automatic checks.
    QDir().mkpath(QFileInfo(FileDefaults::standardPath()).absolutePath());
    {
        QFile file(FileDefaults::standardPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(FileDefaults::encode({{"updates.launchedBefore", true}, {"updates.automaticChecks", true}}));
    }
    Dock dock;
    ASSERT_TRUE(QDBusConnection::sessionBus().connect(QString(), QString(), "com.canonical.Unity.LauncherEntry", "Update",
                                                      &dock, SLOT(update(QString, QVariantMap))));
    auto app = std::make_unique<Subprocess>(
        std::vector<std::string>{desktop.vorelo().string()},
        std::vector<std::string>{"VORELO_TEST_UPDATE_FEED=" + server.url("/releases.json").toString().toStdString(),
                                 "VORELO_TEST_UPDATE_CA=" + authority.toStdString(), "VORELO_TEST_UPDATE_DELAY_MS=4000"});
    ASSERT_TRUE(waitFor([] { return welcomeWindow().has_value(); }, 60'000)) << "no welcome window";
    const int before = welcomeWindow()->second;

    ASSERT_TRUE(waitFor([&] { return dock.count() == 1; }, 60'000)) << "no launcher badge";
    ASSERT_TRUE(waitFor([&] { return welcomeWindow() && welcomeWindow()->second >= before + 30; }, 10'000))
        << "the welcome window did not make room for the bar";
    waitFor([] { return false; }, 500); // let it paint
    desktop.screenshot("update-bar");
    EXPECT_FALSE(desktop.windowTitled(QStringLiteral("Software Update"))) << "the bar, not the updater's window";

    // Later, from the keyboard.
    const QString id = welcomeWindow()->first;
    run(QStringLiteral("xdotool"), {"windowactivate", "--sync", id});
    run(QStringLiteral("xdotool"), {"windowfocus", "--sync", id});
    run(QStringLiteral("xdotool"), {"key", "--clearmodifiers", "ctrl+alt+super+l"});
    EXPECT_TRUE(waitFor([&] { return !dock.updates.isEmpty() && !dock.count(); }, 20'000)) << "the badge stayed";
    EXPECT_TRUE(waitFor([&] { return welcomeWindow() && welcomeWindow()->second == before; }, 10'000))
        << "the bar stayed";
    EXPECT_TRUE(app->running());
}

} // namespace
} // namespace vorelo::testing

#include "UpdateBarE2ETest.moc"
