// The program `vorelo`: one per session, living in the tray.
#include "app/controller/BreakWindows.hpp"
#include "app/controller/BusyDetector.hpp"
#include "app/controller/ReminderModel.hpp"
#include "app/intents/ActionsService.hpp"
#include "app/intents/CommandLine.hpp"
#include "app/intents/FocusFilterHost.hpp"
#include "app/interface/AboutDialog.hpp"
#include "app/interface/SingleInstance.hpp"
#include "app/interface/TambleApp.hpp"
#include "app/windows/DesktopBreakWindows.hpp"
#include "app/windows/OnboardingView.hpp"
#include "fetch/FetchHelperPath.hpp"
#include "kit/IcuCalendar.hpp"
#include "platform/badge/unity/UnityLauncherBadge.hpp"
#include "platform/bundleinfo/BundleInfo.hpp"
#include "platform/clock/Clock.hpp"
#include "platform/defaults/file/FileDefaults.hpp"
#include "platform/idle/IdleTime.hpp"
#include "platform/loginitem/xdg/AutostartLoginItem.hpp"
#include "platform/notifications/freedesktop/FreedesktopNotificationCenter.hpp"
#include "platform/session/linux/LinuxSessionEvents.hpp"
#include "platform/session/termination/QuitOnSignals.hpp"
#include "platform/tray/SystemTrayItem.hpp"
#include "platform/widgetcenter/dbus/DBusWidgetCenter.hpp"
#include "updatebanner/Updater.hpp"
#include "updates/Relaunch.hpp"
#include "updates/UpdaterEnvironment.hpp"

#ifdef VORELO_UPDATE_TESTING
#include "app/interface/testing/InterfaceTestHook.hpp"
#endif

#include <QApplication>
#include <QDBusConnection>
#include <QDesktopServices>
#include <QSystemTrayIcon>
#include <QUrl>
#include <cstdio>

using namespace vorelo;

int main(int argc, char **argv)
{
    // `vorelo --action …` and the other command-line jobs never start the application.
    handleCommandLine(argc, argv);

    QApplication app(argc, argv);
    // The fetch helper is the one installed with this program: found now, from where it started,
    // before an upgrade or a self-update can move what the path names.
    fetch::helperOfThisProgram();
    QApplication::setApplicationName(QStringLiteral("vorelo"));
    // No application display name: Qt would append it to every window title ("Neck and shoulders —
    // Vorelo"), and each window already carries its own title.
    QApplication::setDesktopFileName(QStringLiteral(VORELO_APP_ID));
    QApplication::setWindowIcon(applicationIcon());
    // The panel and the break windows come and go; the application lives in the tray.
    QApplication::setQuitOnLastWindowClosed(false);
    QuitOnSignals quitOnSignals;

    // Started by an update in place of the Vorelo that installed it: that one saves its statistics
    // and leaves first, then this one takes over its name.
    const bool replacing = updates::waitForPredecessor();

    const QString appId = QStringLiteral(VORELO_APP_ID);
    QDBusConnection bus = QDBusConnection::sessionBus();
    SingleInstance instance(bus, appId);
    if (replacing)
        instance.waitUntilReleased();
    // Before the name is claimed, so that a call queued by D-Bus activation finds its object.
    auto actions = std::make_unique<ActionsService>(bus, appId);
    switch (instance.claim()) {
    case SingleInstance::Role::secondary:
        actions.reset();
        if (instance.activatePrimary())
            return 0;
        std::fprintf(stderr, "vorelo: another Vorelo is running but did not answer\n");
        return 1;
    case SingleInstance::Role::alone:
        std::fprintf(stderr, "vorelo: no D-Bus session bus: notifications, actions and the second-launch hand-over are off\n");
        break;
    case SingleInstance::Role::primary:
        break;
    }

    SystemClock clock;
    const tamble::IcuCalendar calendar = tamble::IcuCalendar::current();
    const auto standard = FileDefaults::standard();

    ReminderModel::Services services;
    services.clock = &clock;
    services.calendar = &calendar;
    services.standard = standard.get();
    services.bundleInfo = &mainBundleInfo();
    services.makeGroupSuite = [](const QString &group) -> std::unique_ptr<Defaults> { return FileDefaults::group(group); };
    services.idle = makeSystemIdleTime();
    services.busy = BusyDetector::forSession(*standard);
    // With GNOME's per-application switch: a user who turned Vorelo's notifications off there gets
    // the floating panel, not reminders the desktop silently drops.
    services.notificationCenter = FreedesktopNotificationCenter::forThisSession(bus, QStringLiteral("Vorelo"), appId);
    auto windows = std::make_unique<DesktopBreakWindows>();
    DesktopBreakWindows &desktopWindows = *windows;
    services.windows = std::move(windows);
    services.loginItem = std::make_unique<AutostartLoginItem>(
        AutostartLoginItem::Options{appId, QStringLiteral("Vorelo"), QCoreApplication::applicationFilePath(), {}, {}});
    services.widgetCenter = std::make_unique<DBusWidgetCenter>(bus);
    services.sessionEvents = LinuxSessionEvents::forThisSession();

    // Docks and task managers show the update bar's badge on Vorelo's launcher; the tray icon too.
    UnityLauncherBadge launcherBadge(bus, appId);
    setApplicationBadge(&launcherBadge);

    // The updater remembers its schedule and choices in the standard suite.
    updates::UpdaterEnvironment::setStandardSuite(standard.get());
    TambleApp::Options options;
    options.badge = &launcherBadge;
    options.startUpdates = [] { Updater::shared(); };
    options.checkForUpdates = [] { Updater::shared().checkForUpdates(); };
    options.openUrl = [](const QString &url) { QDesktopServices::openUrl(QUrl(url)); };
    options.showSetup = [](ReminderModel &model) { model.windows().showSetup(); };
    options.makeTray = [bus, appId]() -> std::unique_ptr<TrayItem> {
        return std::make_unique<SystemTrayItem>(
            bus, SystemTrayItem::Options{appId, QStringLiteral("Vorelo"), qEnvironmentVariable("XDG_CURRENT_DESKTOP")});
    };
    auto model = std::make_unique<ReminderModel>(std::move(services));
    desktopWindows.setSetupView(OnboardingView::forWelcomeWindow(*model));
    TambleApp tamble(std::move(model), std::move(options));
    FocusFilterHost focusFilter(bus);

    QObject::connect(&instance, &SingleInstance::activateRequested, &tamble, &TambleApp::openPanel);
#ifdef VORELO_UPDATE_TESTING
    installInterfaceTestHook([] { Updater::shared().checkForUpdates(); });
#endif

    if (!QSystemTrayIcon::isSystemTrayAvailable())
        std::fprintf(stderr, "vorelo: no system tray found; launch Vorelo again to open its panel as a window\n");

    return app.exec();
}
