// Vorelo's dialogs in a desktop session, for the tests: shows the About and Do Not Disturb dialogs
// and the updater's windows (the question before automatic checks, an update with its notes, a
// download, an alert), prints "ready" and how many the desktop shows once it shows them all, and
// stays until it is ended.
#include "app/interface/AboutDialog.hpp"
#include "app/interface/FocusFilterDialog.hpp"
#include "updates/StandardUserDriver.hpp"

#include <QApplication>
#include <QTimer>
#include <QWindow>
#include <cstdio>

using namespace vorelo;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("app.vorelo.Vorelo"));
    AboutDialog about;
    about.show();
    FocusFilterDialog focusFilter;
    focusFilter.show();
    // One driver per step: each step hides the windows of the steps before it.
    updates::StandardUserDriver question(tamble::InfoDictionary{}), found(tamble::InfoDictionary{}),
        download(tamble::InfoDictionary{}), alert(tamble::InfoDictionary{});
    question.showUpdatePermissionRequest({QStringLiteral("Vorelo")}, [](const updates::UpdatePermissionResponse &) {});
    updates::UpdateItem item;
    item.displayVersion = QStringLiteral("2.0");
    item.itemDescription = QStringLiteral("Faster reminders.");
    found.showUpdateFound(item, {}, [](updates::UpdateChoice) {});
    download.showDownloadInitiated([] {});
    download.showDownloadDidReceiveExpectedContentLength(4096);
    download.showDownloadDidReceiveData(1024);
    alert.showUpdateNotFound({updates::UpdateError::Code::noUpdateFound, QStringLiteral("You're up to date.")}, [] {});

    const int windows = 6;
    QTimer poll;
    int waited = 0;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        waited += 20;
        int shown = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            shown += w->isVisible() && w->windowHandle() && w->windowHandle()->isExposed() ? 1 : 0;
        if (shown < windows && waited < 20000)
            return;
        poll.stop();
        std::printf("ready %d\n", shown);
        std::fflush(stdout);
    });
    poll.start(20);
    return app.exec();
}
