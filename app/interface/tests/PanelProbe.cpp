// The tray panel in a desktop session, for the tests: a tray item whose activation opens (or
// closes) a panel at the place the tray gives. Prints "ready SERVICE" with the item's bus name once
// it is on the session bus, and stays until it is ended.
#include "app/interface/PanelWindow.hpp"
#include "platform/tray/sni/StatusNotifierItem.hpp"

#include <QApplication>
#include <QDBusConnection>
#include <cstdio>

using namespace vorelo;

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QApplication::setDesktopFileName(QStringLiteral("app.vorelo.Vorelo"));
    auto *content = new QWidget;
    content->setFixedSize(330, 420);
    PanelWindow panel(content);
    StatusNotifierItem item(QDBusConnection::sessionBus(), {QStringLiteral("vorelo"), QStringLiteral("Vorelo"), false});
    QObject::connect(&item, &TrayItem::activated, [&] { panel.toggleAt(item.anchor()); });
    std::printf("ready %s\n", qPrintable(item.serviceName()));
    std::fflush(stdout);
    return app.exec();
}
