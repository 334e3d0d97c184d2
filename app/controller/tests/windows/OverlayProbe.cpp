// Vorelo's break screen in a Wayland session, for the tests: shows the overlays, waits until the
// compositor has given each its size, prints one line per overlay
//   overlay SCREEN_NAME SCREEN_WIDTH SCREEN_HEIGHT WINDOW_WIDTH WINDOW_HEIGHT
// then "ready", and stays until it is ended.
#include "app/controller/DesktopBreakWindows.hpp"
#include "app/controller/KeyableWindow.hpp"

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <cstdio>

using namespace vorelo;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("app.vorelo.Vorelo"));
    DesktopBreakWindows windows;
    windows.showOverlays(QStringLiteral("Time to stand up"), [] {}, [] {}, [] {});

    const auto settled = [&] {
        for (KeyableWindow *w : windows.overlays())
            if (!w->windowHandle() || !w->windowHandle()->isExposed() || w->size() != w->screen()->size())
                return false;
        return !windows.overlays().isEmpty();
    };
    QTimer poll;
    int waited = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        waited += 20;
        if (!settled() && waited < 10000)
            return;
        poll.stop();
        for (KeyableWindow *w : windows.overlays())
            std::printf("overlay %s %d %d %d %d\n", qPrintable(w->screen()->name()), w->screen()->size().width(),
                        w->screen()->size().height(), w->width(), w->height());
        std::printf("ready\n");
        std::fflush(stdout);
    });
    poll.start(20);
    return app.exec();
}
