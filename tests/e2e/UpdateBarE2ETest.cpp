// End to end: an installed Vorelo whose automatic check finds a newer signed release on a loopback
// feed shows it in the update bar of its open window, with the launcher badge "1"; "Later" in the
// bar (Ctrl+Alt+Super+L) hides the bar and takes the badge away.
#include "platform/defaults/file/FileDefaults.hpp"
#include "tests/e2e/Desktop.hpp"
#include "tests/e2e/ReleaseSite.hpp"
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
    QString ids;
    if (!runProgram(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name", welcomeTitle}, &ids) || ids.isEmpty())
        return std::nullopt;
    const QString id = ids.split(u'\n').first();
    QString geometry;
    runProgram(QStringLiteral("xdotool"), {"getwindowgeometry", "--shell", id}, &geometry);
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

    // A newer release on the feed, packed and signed by the release tool; the bar only offers it. The
    // feed answers once the window is open: a busy machine may open it after the first check starts.
    ReleaseSite release(work.path(), QStringLiteral("99.0.0"), {}, true);
    ASSERT_TRUE(release.error().isEmpty()) << release.error().toStdString();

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
        release.environment(4000));
    ASSERT_TRUE(waitFor([] { return welcomeWindow().has_value(); }, 60'000)) << "no welcome window";
    const int before = welcomeWindow()->second;
    release.openFeed();

    ASSERT_TRUE(waitFor([&] { return dock.count() == 1; }, 60'000)) << "no launcher badge";
    ASSERT_TRUE(waitFor([&] { return welcomeWindow() && welcomeWindow()->second >= before + 30; }))
        << "the welcome window did not make room for the bar";
    waitFor([] { return false; }, 500); // let it paint
    desktop.screenshot("update-bar");
    EXPECT_FALSE(desktop.windowTitled(QStringLiteral("Software Update"))) << "the bar, not the updater's window";

    // Later, from the keyboard.
    const QString id = welcomeWindow()->first;
    runProgram(QStringLiteral("xdotool"), {"windowactivate", "--sync", id});
    runProgram(QStringLiteral("xdotool"), {"windowfocus", "--sync", id});
    runProgram(QStringLiteral("xdotool"), {"key", "--clearmodifiers", "ctrl+alt+super+l"});
    EXPECT_TRUE(waitFor([&] { return !dock.updates.isEmpty() && !dock.count(); }, 20'000)) << "the badge stayed";
    EXPECT_TRUE(waitFor([&] { return welcomeWindow() && welcomeWindow()->second == before; }))
        << "the bar stayed";
    EXPECT_TRUE(app->running());
}

} // namespace
} // namespace vorelo::testing

#include "UpdateBarE2ETest.moc"
