// Vorelo's break screen in a Wayland session, for the tests: shows the overlays, waits until the
// compositor has given each its output and size (30 s at most), prints one line per overlay
//   overlay SCREEN_NAME SCREEN_WIDTH SCREEN_HEIGHT WINDOW_WIDTH WINDOW_HEIGHT
// then "ready", and stays until it is ended.
#include "app/windows/DesktopBreakWindows.hpp"
#include "app/windows/KeyableWindow.hpp"

#include <QApplication>
#include <QScreen>
#include <QSet>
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

    // A compositor may show an overlay on another output first and move it to its own a moment
    // later: settled means each on an output of its own, at its size.
    const auto settled = [&] {
        QSet<QScreen *> screens;
        for (KeyableWindow *w : windows.overlays()) {
            if (!w->windowHandle() || !w->windowHandle()->isExposed() || w->size() != w->screen()->size())
                return false;
            screens.insert(w->screen());
        }
        return !windows.overlays().isEmpty() && screens.size() == windows.overlays().size();
    };
    QTimer poll;
    int waited = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        waited += 20;
        if (!settled() && waited < 30000)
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
