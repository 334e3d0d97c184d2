#include "updates/UpdaterEnvironment.hpp"

#include "platform/clock/Clock.hpp"
#include "platform/defaults/file/FileDefaults.hpp"
#include "updates/Relaunch.hpp"
#include "fetch/FetchHelperPath.hpp"
#include "updates/HelperUpdateModule.hpp"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QLoggingCategory>
#include <QSysInfo>
#include <QTimer>
#include <gnu/libc-version.h>

#ifdef VORELO_UPDATE_TESTING
#include "updates/testing/DriverTestHook.hpp"
#include <QFile>
#endif

Q_DECLARE_LOGGING_CATEGORY(lcUpdates)

namespace vorelo::updates {

namespace {

Defaults *sharedSuite = nullptr;

QString cacheHome()
{
    const QString value = qEnvironmentVariable("XDG_CACHE_HOME");
    return !value.isEmpty() && QDir::isAbsolutePath(value) ? value : QDir::homePath() + QStringLiteral("/.cache");
}

} // namespace

void UpdaterEnvironment::setStandardSuite(Defaults *suite)
{
    sharedSuite = suite;
}

UpdaterEnvironment UpdaterEnvironment::forThisProgram()
{
    UpdaterEnvironment env;
    // Build settings: the feed (empty turns updates off) and the key releases are signed with.
    const QString feed = QStringLiteral(VORELO_UPDATE_FEED_URL);
    env.publicKey = QByteArray::fromBase64(QByteArrayLiteral(VORELO_UPDATE_PUBLIC_KEY));

#ifdef VORELO_UPDATE_TESTING
    // Test builds only (never release builds): the end-to-end tests point the program at their
    // loopback server, its certificate authority and a short first delay.
    const QString testFeed = qEnvironmentVariable("VORELO_TEST_UPDATE_FEED");
    if (!testFeed.isEmpty())
        env.feedURL = QUrl(testFeed);
    else if (!feed.isEmpty())
        env.feedURL = QUrl(feed);
    QFile authority(qEnvironmentVariable("VORELO_TEST_UPDATE_CA"));
    if (authority.open(QIODevice::ReadOnly))
        env.authorities = authority.readAll();
    bool ok = false;
    const int delay = qEnvironmentVariableIntValue("VORELO_TEST_UPDATE_DELAY_MS", &ok);
    if (ok)
        env.firstCheckDelay = std::chrono::milliseconds(delay);
    installDriverTestHook();
#else
    if (!feed.isEmpty())
        env.feedURL = QUrl(feed);
#endif

    if (!sharedSuite) {
        // Two objects writing one suite file would undo each other's changes; main shares its suite.
        qCWarning(lcUpdates) << "No standard suite was shared with the updater; it keeps one of its own";
        static const auto own = FileDefaults::standard();
        sharedSuite = own.get();
    }
    env.defaults = sharedSuite;
    static const SystemClock clock;
    env.clock = &clock;
    env.executablePath = QCoreApplication::applicationFilePath();
    env.cacheFolder = cacheHome() + QStringLiteral("/vorelo/updates");
    env.systemVersion = QString::fromLatin1(gnu_get_libc_version());
    env.architecture = QSysInfo::buildCpuArchitecture();
    // The network, signature and archive work is the fetch helper's, one process per job.
    env.module = [](QString *) -> UpdateModule * {
        static HelperUpdateModule helper(fetch::helperOfThisProgram());
        return &helper;
    };
    env.startSuccessor = [](const QString &program) { return vorelo::updates::startSuccessor(program); };
    // Queued, so the caller's own work ends before the event loop does.
    env.quit = [] { QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit); };
    env.openURL = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    return env;
}

} // namespace vorelo::updates
