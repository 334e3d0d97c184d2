/*
 * Starts the widget process: reads the command line, builds the clock, calendar and provider, and
 * wires a TimelineHost to a DesktopWindow so that each entry it emits replaces the view. Outside a
 * preview, two sources also call the host's reload: a watcher on the group suite's file and a
 * listener for the application's D-Bus signal. All connections are made before the first reload,
 * so the first entry already reaches the window. The clock, calendar and provider are declared
 * before the host and window, which hold references to them, so they are destroyed after them.
 */
#include "widget/TambleWidgets.hpp"

#include "kit/IcuCalendar.hpp"
#include "platform/bundleinfo/BundleInfo.hpp"
#include "platform/clock/Clock.hpp"
#include "platform/defaults/file/FileDefaults.hpp"
#include "widget/Provider.hpp"
#include "widget/TodayWidget.hpp"
#include "widget/host/DesktopWindow.hpp"
#include "widget/host/ReloadListener.hpp"
#include "widget/host/ReadOnlySuite.hpp"
#include "widget/host/SuiteWatcher.hpp"
#include "widget/host/TimelineHost.hpp"

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <memory>

namespace vorelo {

namespace {

void trace(const Entry &entry)
{
    // Flushed at once because a piped stdout is fully buffered; without it a reader would get
    // entries in late batches.
    std::printf("entry %s\n", entry.snap.toJson().c_str());
    std::fflush(stdout);
}

} // namespace

int TambleWidgets::main(int argc, char **argv)
{
    // The widget repaints a few dozen pixels a second. Through shared memory Qt waits for the X
    // server after each paint, waking two threads; a plain image request costs less at that size.
    if (!qEnvironmentVariableIsSet("QT_XCB_NO_MITSHM"))
        qputenv("QT_XCB_NO_MITSHM", "1");
    // The variable is set before the application exists, since the platform plugin that reads it
    // is loaded while the application is constructed.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("vorelo-widget"));

    QCommandLineParser parser;
    parser.setApplicationDescription(TodayWidget::description());
    parser.addHelpOption();
    // The option takes a value, and "small" is its default, so leaving out --family gives the
    // small family.
    const QCommandLineOption familyOption(QStringLiteral("family"), QStringLiteral("small or medium"),
                                          QStringLiteral("family"), QStringLiteral("small"));
    const QCommandLineOption previewOption(QStringLiteral("preview"), QStringLiteral("Show the gallery preview."));
    parser.addOption(familyOption);
    parser.addOption(previewOption);
    // On --help or an unknown option this prints its message and ends the process.
    parser.process(app);

    const QString familyName = parser.value(familyOption);
    // Any other value ends the process with status 2 before any window is made.
    if (familyName != u"small" && familyName != u"medium") {
        std::fprintf(stderr, "vorelo-widget: --family must be small or medium\n");
        return 2;
    }
    const WidgetFamily family = familyName == u"small" ? WidgetFamily::systemSmall : WidgetFamily::systemMedium;
    const TimelineContext context{family, parser.isSet(previewOption)};

    const SystemClock clock;
    const tamble::IcuCalendar calendar = tamble::IcuCalendar::current();
    // The provider opens each group suite through ReadOnlySuite, so writes it makes are dropped
    // and the user's file stays untouched.
    const Provider provider(mainBundleInfo(), calendar, clock,
                            [](const QString &group) { return ReadOnlySuite::open(group); });
    TimelineHost host(provider, context, clock);
    DesktopWindow window(family, clock);
    // Connected before the first reload, so that entry is shown too.
    QObject::connect(&host, &TimelineHost::entryReady, &window, &DesktopWindow::showEntry);
    if (qEnvironmentVariableIsSet("VORELO_WIDGET_TRACE"))
        QObject::connect(&host, &TimelineHost::entryReady, &trace);

    // A new snapshot in the group suite makes a new timeline at once.
    std::unique_ptr<SuiteWatcher> watcher;
    // Without an app group there is no suite file to watch.
    const auto group = tamble::WidgetSnapshot::appGroup(mainBundleInfo());
    if (!context.isPreview && group) {
        const QString path = FileDefaults::groupPath(QString::fromStdString(*group));
        // An empty path means the group name was refused, so no watcher is made.
        if (!path.isEmpty()) {
            watcher = std::make_unique<SuiteWatcher>(path);
            QObject::connect(watcher.get(), &SuiteWatcher::changed, &host, &TimelineHost::reload);
        }
    }

    // The application's word that it wrote a new snapshot.
    std::unique_ptr<ReloadListener> listener;
    // A preview shows fixed sample data, so it needs no signal from the application.
    if (!context.isPreview) {
        listener = std::make_unique<ReloadListener>(QDBusConnection::sessionBus(),
                                                    bundleString(mainBundleInfo(), bundlekeys::identifier));
        QObject::connect(listener.get(), &ReloadListener::reloadRequested, &host, &TimelineHost::reload);
    }

    // Asks for the first timeline; later ones are started by the host's timer, the watcher or the
    // listener.
    host.reload();
    window.present();
    return QApplication::exec();
}

} // namespace vorelo
