// Vorelo's panels in a desktop session, for the tests:
//   vorelo_panel_probe             a tray item whose activation opens (or closes) the tray's panel at
//                                  the place the tray gives; prints "ready SERVICE" with the item's
//                                  bus name once it is on the session bus
//   vorelo_panel_probe eye-break   the eye-break panel; prints "ready" once it is on screen
//   vorelo_panel_probe overlays    the break screen; prints "ready" once every overlay is on screen
//                                  and opaque
// The last two print each message of Qt's as "qt-message TEXT" before "ready". Each stays until it is
// ended.
#include "app/interface/PanelWindow.hpp"
#include "app/windows/DesktopBreakWindows.hpp"
#include "app/windows/KeyableWindow.hpp"
#include "platform/tray/sni/StatusNotifierItem.hpp"

#include <QApplication>
#include <QDBusConnection>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>

using namespace vorelo;

namespace {

void printMessage(QtMsgType, const QMessageLogContext &, const QString &message)
{
    std::printf("qt-message %s\n", qPrintable(QString(message).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    std::fflush(stdout);
}

bool onScreen(const QWidget *window)
{
    return window && window->windowHandle() && window->windowHandle()->isExposed();
}

// Says "ready" once shown() holds (30 s at most).
void readyWhen(std::function<bool()> shown)
{
    auto *poll = new QTimer(qApp);
    auto waited = std::make_shared<int>(0);
    QObject::connect(poll, &QTimer::timeout, [poll, waited, shown = std::move(shown)] {
        *waited += 20;
        if (!shown() && *waited < 30000)
            return;
        poll->stop();
        std::printf("ready\n");
        std::fflush(stdout);
    });
    poll->start(20);
}

} // namespace

int main(int argc, char **argv)
{
    const char *mode = argc > 1 ? argv[1] : "";
    if (*mode)
        qInstallMessageHandler(printMessage);
    QApplication app(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("app.vorelo.Vorelo"));

    if (!std::strcmp(mode, "eye-break") || !std::strcmp(mode, "overlays")) {
        DesktopBreakWindows windows;
        if (!std::strcmp(mode, "eye-break")) {
            // Long enough not to end by itself while a test looks at it.
            windows.showEyeBreak(600, [](bool) {});
            readyWhen([&] { return onScreen(windows.eyePanel()); });
        } else {
            windows.showOverlays(QStringLiteral("Time to stand up"), [] {}, [] {}, [] {});
            readyWhen([&] {
                for (const KeyableWindow *w : windows.overlays())
                    if (!onScreen(w) || w->windowOpacity() < 1.0)
                        return false;
                return !windows.overlays().isEmpty();
            });
        }
        return app.exec();
    }

    auto *content = new QWidget;
    content->setFixedSize(330, 420);
    PanelWindow panel(content);
    StatusNotifierItem item(QDBusConnection::sessionBus(), {QStringLiteral("vorelo"), QStringLiteral("Vorelo"), false});
    QObject::connect(&item, &TrayItem::activated, [&] { panel.toggleAt(item.anchor()); });
    std::printf("ready %s\n", qPrintable(item.serviceName()));
    std::fflush(stdout);
    return app.exec();
}
