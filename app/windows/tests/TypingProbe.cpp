// An eye break appearing while the user types, in a Wayland session, for the tests. A window with a
// text field is in use; the first letter typed into it brings up the eye break. Prints:
//   work active        once the text field has the keyboard
//   eye shown          once the eye break is up
//   eye active         if the compositor gives the eye break the keyboard
//   keys N             after each key release any window of the probe saw, N in all
//   skipped | done     when the eye break reports
// and stays until it is ended.
#include "app/windows/DesktopBreakWindows.hpp"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <QWindow>
#include <cstdio>

using namespace vorelo;

namespace {

void say(const char *line)
{
    std::printf("%s\n", line);
    std::fflush(stdout);
}

// Counts key releases wherever they land in the probe; said once the key has been handled.
class KeyCount final : public QObject {
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyRelease && watched->isWindowType()) {
            const int n = ++count_;
            QTimer::singleShot(0, [n] { std::printf("keys %d\n", n), std::fflush(stdout); });
        }
        return false;
    }

private:
    int count_ = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("app.vorelo.Vorelo"));
    KeyCount keys;
    app.installEventFilter(&keys);

    QLineEdit work;
    work.setWindowTitle(QStringLiteral("Work"));
    work.resize(400, 60);
    work.show();
    DesktopBreakWindows windows;
    bool shown = false;
    QObject::connect(&work, &QLineEdit::textChanged, [&] {
        if (shown)
            return;
        shown = true;
        windows.showEyeBreak(20, [](bool completed) { say(completed ? "done" : "skipped"); });
        say("eye shown");
    });
    QObject::connect(&app, &QGuiApplication::focusWindowChanged, [&](QWindow *focus) {
        if (focus && focus == work.windowHandle())
            say("work active");
        else if (focus && windows.eyePanel() && focus == windows.eyePanel()->windowHandle())
            say("eye active");
    });
    return app.exec();
}
